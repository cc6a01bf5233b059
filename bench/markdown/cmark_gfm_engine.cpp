/*
 * Wraps the cmark-gfm library as a benchmark engine. `prepare` copies the UTF-8 input into the
 * object. Each `convert` builds a fresh parser with three extensions attached, parses and renders
 * HTML, frees the string, the tree and the parser, and returns the HTML length.
 */
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <stdexcept>

#include "engine.h"

namespace quippa::bench {
namespace {

class CmarkGfmEngine final : public Engine {
public:
    CmarkGfmEngine() { cmark_gfm_core_extensions_ensure_registered(); }
    std::string name() const override { return "cmark-gfm"; }
    void prepare(std::string_view utf8) override { input_ = utf8; }

    std::size_t convert() override {
        // A parser per conversion, as a caller converting one answer would do.
        cmark_parser* parser = cmark_parser_new(kOptions);
        // A missing extension stops the run with an exception instead of timing a converter that
        // lacks it.
        for (const char* name : {"table", "strikethrough", "autolink"}) {
            cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
            if (extension == nullptr) throw std::runtime_error("cmark-gfm lacks an extension");
            cmark_parser_attach_syntax_extension(parser, extension);
        }
        cmark_parser_feed(parser, input_.data(), input_.size());
        cmark_node* document = cmark_parser_finish(parser);
        char* html =
            cmark_render_html(document, kOptions, cmark_parser_get_syntax_extensions(parser));
        // Only the length is kept, so the render cannot be skipped while the string is still freed
        // before returning.
        const std::size_t size = std::char_traits<char>::length(html);
        std::free(html);
        cmark_node_free(document);
        cmark_parser_free(parser);
        return size;
    }

private:
    // Lets raw HTML pass into the output; the same options are given to the parser and to the
    // renderer.
    static constexpr int kOptions = CMARK_OPT_UNSAFE;
    std::string input_;
};

}  // namespace

std::unique_ptr<Engine> makeCmarkGfmEngine() {
    return std::make_unique<CmarkGfmEngine>();
}

}  // namespace quippa::bench
