// Rasterises one SVG picture to a straight-alpha PNG.
//
//   tq_svg_render IN.svg OUT.png [--size WxH] [--show id,id...] [--silhouette]
//
// The picture's own width and height give the pixel size unless --size says otherwise.
// Parts of a picture drawn only in some variants carry class "opt" (hidden by the
// picture's own style); --show turns the named parts on.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "common/rgba_image.h"

namespace {

// Prints the message and hands back the exit code, so a caller can report and return in one
// statement.
int Fail(const std::string& input, const std::string& message) {
    std::fprintf(stderr, "svg_render: %s: %s\n", input.c_str(), message.c_str());
    return 1;
}

// Builds one CSS rule for each id: "hat,,scarf" gives rules for #hat and #scarf, and the empty
// piece is skipped. The !important lets a rule win over the picture's own hiding style.
std::string ShowRules(std::string_view ids) {
    std::string css;
    size_t start = 0;
    // start may equal the size after a trailing comma or for empty text. That last piece is empty,
    // and start then moves past the size and ends the loop.
    while (start <= ids.size()) {
        size_t end = ids.find(',', start);
        if (end == std::string_view::npos) end = ids.size();
        std::string_view id = ids.substr(start, end - start);
        if (!id.empty()) css += "#" + std::string(id) + " { display: inline !important; }\n";
        start = end + 1;
    }
    return css;
}

bool ParseSize(std::string_view text, int& width, int& height) {
    // Each side must lie from 1 to 8192. The outputs may already be changed when this returns
    // false, so they are usable only on success.
    return std::sscanf(std::string(text).c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0 &&
           width <= 8192 && height <= 8192;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tq_svg_render IN.svg OUT.png [--size WxH] [--show id,id] [--silhouette]\n");
        return 2;
    }
    std::string input = argv[1];
    std::string output = argv[2];
    int width = 0, height = 0;
    std::string css;
    bool silhouette = false;
    for (int i = 3; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--silhouette") {
            silhouette = true;
        } else if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], width, height)) return Fail(input, "--size takes WIDTHxHEIGHT in pixels");
        } else if (arg == "--show" && i + 1 < argc) {
            // Rules are appended, so --show may be given more than once.
            css += ShowRules(argv[++i]);
        } else {
            return Fail(input, "unknown option " + std::string(arg));
        }
    }

    // GLib wants the error pointer null before each call. Every failing path below frees it and
    // leaves, so the one variable can serve several calls.
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(input.c_str(), &error);
    if (!handle) {
        std::string message = error ? error->message : "cannot read";
        if (error) g_error_free(error);
        return Fail(input, message);
    }
    // Releases the handle on the way out. Every return from here on has to go through this.
    auto finish = [&](int code) {
        g_object_unref(handle);
        return code;
    };
    // The extra rules must be in place before the picture is drawn, or the chosen parts would stay
    // hidden.
    if (!css.empty() &&
        !rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(css.data()), css.size(), &error)) {
        std::string message = error ? error->message : "bad stylesheet";
        if (error) g_error_free(error);
        return finish(Fail(input, message));
    }
    // ParseSize accepts only positive sizes, so 0 here means that --size was not given.
    if (width == 0) {
        double w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1)
            return finish(Fail(input, "the picture needs a width and height in pixels (or --size)"));
        // Rounds to the nearest pixel: 47.6 becomes 48. Sizes below 1 were refused above, so the
        // result is at least 1.
        width = static_cast<int>(w + 0.5);
        height = static_cast<int>(h + 0.5);
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The whole surface is the viewport, so the picture is scaled to it and not drawn at its own
    // size.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
        std::string message = error ? error->message : "cannot draw";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        return finish(Fail(input, message));
    }
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    tq::tools::RgbaImage image = tq::tools::FromPremultipliedArgb32(cairo_image_surface_get_data(surface), width,
                                                                    height, cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);

    if (silhouette) tq::tools::MakeSilhouette(image);
    // The conversion above leaves fully transparent pixels black, so their colour is filled in
    // just before saving.
    tq::tools::BleedEdges(image);
    std::string written = tq::tools::WritePng(output, image);
    if (!written.empty()) return finish(Fail(input, written));
    return finish(0);
}
