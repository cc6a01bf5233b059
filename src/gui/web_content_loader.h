#pragma once

#include <functional>

#include "link_policy.h"

class QWidget;

namespace quippa {

class WebContent;

// Makes the web engine's part of an answer view, loading the web view library
// the first time. Null, with the reason logged, when the library cannot be loaded.
WebContent* makeWebContent(LinkOpener openLink, const std::function<void()>& loaded,
                           QWidget* parent);

}  // namespace quippa
