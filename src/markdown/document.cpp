#include "document.h"

namespace quippa::markdown {

Document::Document(std::u16string markdown) : markdown_(std::move(markdown)) {}

}  // namespace quippa::markdown
