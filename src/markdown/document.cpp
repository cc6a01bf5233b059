/*
 * Takes over the source text; the element tree and block starts begin empty.
 */
#include "document.h"

namespace quippa::markdown {

Document::Document(SourceText source) : source_(std::move(source)) {}

}  // namespace quippa::markdown
