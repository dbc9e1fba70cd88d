// Writes every skin's two pictures, and one contact sheet of all of them, as PNG files.
//   character_thumbnails [--out DIR] [--size 256]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterThumbnail.h"

using namespace qs;

// Draws a portrait and a full-body picture of each look, writes each to its own PNG and copies it
// into a sheet held in memory, which is written last. No window is opened. The exit code is 0 only
// if every picture and the sheet were written.
int main(int argc, char** argv) {
    std::string out = "thumbnails";
    int size = 256;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--out"))
            out = next();
        else if (!std::strcmp(argv[i], "--size"))
            size = std::atoi(next());
    }
    std::filesystem::create_directories(out);
    Engine engine;
    const auto& looks = CharacterLooks::All().looks;
    // Each block of 11 looks takes two sheet rows, portraits above full bodies: 25 looks need 3
    // blocks, so 6 rows.
    const int cols = 11, rows = int((looks.size() + cols - 1) / cols) * 2;
    // Starts fully transparent, and cells after the last look stay so.
    std::vector<uint8_t> sheet(size_t(cols * size) * size_t(rows * size) * 4, 0);
    auto blit = [&](const Texture2D& t, int cx, int cy) {  // cy counts rows from the top of the sheet
        int sheetH = rows * size;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const uint8_t* s = &t.pixels()[(size_t(y) * size_t(t.width()) + size_t(x)) * 4];
                int sx = cx * size + x, sy = sheetH - (cy + 1) * size + y;  // both bottom-up
                uint8_t* d = &sheet[(size_t(sy) * size_t(cols * size) + size_t(sx)) * 4];
                float a = s[3] / 255.f;
                const uint8_t bg[3] = {uint8_t((cx + cy) % 2 ? 236 : 214), uint8_t((cx + cy) % 2 ? 232 : 222), 245};
                // Blends over a checkerboard so that cell edges show; 0.5 rounds to nearest. A
                // value of 200 at alpha 0.25 over 214 gives 210.5, stored as 211.
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(float(s[c]) * a + float(bg[c]) * (1 - a) + 0.5f);
                d[3] = 255;
            }
    };
    int written = 0;
    for (size_t i = 0; i < looks.size(); ++i) {
        const CharacterLook& look = looks[i];
        for (auto kind : {ThumbnailKind::Portrait, ThumbnailKind::FullBody}) {
            auto tex = DrawCharacterThumbnail(look, CharacterRigData::Get(), kind, size);
            std::string file = out + "/" + look.name + (kind == ThumbnailKind::Portrait ? "" : "_All") + ".png";
            written += WritePng(file, tex->width(), tex->height(), tex->pixels()) ? 1 : 0;
            // Look 13 is in block 1, column 2: its portrait goes to row 2 and its full body to row
            // 3.
            int row = int(i) / cols * 2 + (kind == ThumbnailKind::Portrait ? 0 : 1);
            blit(*tex, int(i) % cols, row);
        }
    }
    bool ok = WritePng(out + "/sheet.png", cols * size, rows * size, sheet);
    std::printf("wrote %d pictures and %s/sheet.png\n", written, out.c_str());
    return ok && written == int(looks.size()) * 2 ? 0 : 1;
}
