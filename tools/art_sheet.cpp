// Lays every generated picture out on one contact sheet with its name and size, so
// people can look at the art in one go.
//
//   tq_art_sheet OUT.png PICTURE.png...

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo.h>

namespace {

constexpr int kColumns = 10;
constexpr int kThumb = 128;
constexpr int kCellW = 176;
// The 46 pixels beyond the thumbnail hold a 4 pixel gap and two text lines. Their baselines fall
// at 150 and 166 within the 174 pixel cell.
constexpr int kCellH = kThumb + 46;
constexpr int kPad = 8;

void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const double square = 8;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Cuts off squares that overrun the area when its sides are not multiples of 8.
    cairo_clip(cr);
    for (int row = 0; row * square < h; ++row) {
        for (int col = 0; col * square < w; ++col) {
            double shade = (row + col) % 2 ? 0.86 : 0.95;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + col * square, y + row * square, square, square);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void Label(cairo_t* cr, const std::string& text, double centreX, double y, double size, double grey) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Shrinks text wider than the cell less 6 pixels and never enlarges it: an advance of 340
    // gives scale 0.5, so it is drawn 170 wide. The inner max keeps an empty text from dividing by
    // zero.
    double scale = std::min(1.0, (kCellW - 6.0) / std::max(1.0, extents.x_advance));
    cairo_save(cr);
    // The start point is set before scaling, while coordinates still mean sheet pixels. Scaling
    // first would move the text as well as shrink it.
    cairo_move_to(cr, centreX - extents.x_advance * scale / 2, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tq_art_sheet OUT.png PICTURE.png...\n");
        return 2;
    }
    std::vector<std::string> files(argv + 2, argv + argc);
    // Orders by bare name, so the folder and extension of a picture do not affect its place on the
    // sheet.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::filesystem::path(a).stem() < std::filesystem::path(b).stem();
    });
    // Rounds up so that a part-filled last row gets its space: 11 files give (11 + 9) / 10 = 2
    // rows.
    int rows = (static_cast<int>(files.size()) + kColumns - 1) / kColumns;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellW + 2 * kPad, rows * kCellH + 2 * kPad);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Noto Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    int failures = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        double cellX = kPad + static_cast<double>(i % kColumns) * kCellW;
        double cellY = kPad + static_cast<double>(i / kColumns) * kCellH;
        double thumbX = cellX + (kCellW - kThumb) / 2.0, thumbY = cellY + 4;
        Checkerboard(cr, thumbX, thumbY, kThumb, kThumb);
        std::string name = std::filesystem::path(files[i]).stem().string();
        cairo_surface_t* picture = cairo_image_surface_create_from_png(files[i].c_str());
        std::string size = "unreadable";
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
            int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
            size = std::to_string(w) + " x " + std::to_string(h);
            // The limit of 1 leaves small pictures at their own size. A 256 x 64 picture gets
            // scale 0.5, becomes 128 x 32 and is centred by moving it 0 across and 48 down.
            double scale = std::min({1.0, static_cast<double>(kThumb) / w, static_cast<double>(kThumb) / h});
            cairo_save(cr);
            cairo_translate(cr, thumbX + (kThumb - w * scale) / 2, thumbY + (kThumb - h * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            // An unreadable picture keeps its cell, with the bare checkerboard and the word
            // "unreadable", and the rest of the sheet is still drawn.
            std::fprintf(stderr, "art_sheet: %s: cannot read\n", files[i].c_str());
            ++failures;
        }
        // Cairo returns a surface object even when loading fails, so both branches end here.
        cairo_surface_destroy(picture);
        Label(cr, name, cellX + kCellW / 2.0, thumbY + kThumb + 18, 13, 0.1);
        Label(cr, size, cellX + kCellW / 2.0, thumbY + kThumb + 34, 11, 0.45);
    }
    cairo_destroy(cr);
    std::filesystem::path out = argv[1];
    std::error_code ec;
    // A failure to create the folder is not reported here; it shows up as a failed write just
    // below.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    if (cairo_surface_write_to_png(sheet, out.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "art_sheet: cannot write %s\n", out.c_str());
        ++failures;
    }
    cairo_surface_destroy(sheet);
    // The sheet may have been written even when this returns 1, because one unreadable picture is
    // enough to fail the run.
    return failures == 0 ? 0 : 1;
}
