// Writes the starting corpus of fuzz_gif: small GIFs, plain, interlaced, with a transparent
// colour, with a frame inside a larger screen, and animated, written by giflib.
#include "SeedCorpus.h"

#include <gif_lib.h>

#include <vector>

namespace {

// giflib's output callback. UserData is the array given to EGifOpen, and returning the full length
// tells giflib that the write succeeded.
int toBuffer(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// giflib needs this order: screen, then for each frame its control extension, its descriptor and
// its lines. Closing writes the trailer, so the bytes are complete only after EGifCloseFile.
QByteArray gif(bool interlaced, bool transparent, bool inset, int frames)
{
    QByteArray bytes;
    int code = 0;
    GifFileType *file = EGifOpen(&bytes, &toBuffer, &code);
    std::vector<GifColorType> colours{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject *map = GifMakeMapObject(4, colours.data());
    EGifPutScreenDesc(file, 13, 9, 2, 1, map);
    for (int frame = 0; frame < frames; ++frame) {
        if (transparent) {
            GraphicsControlBlock control{};
            // Index 2 is green, which the pattern below uses in each frame.
            control.TransparentColor = 2;
            GifByteType block[4];
            const size_t length = EGifGCBToExtension(&control, block);
            EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, int(length), block);
        }
        // The inset leaves an equal margin on opposite sides: 13 - 2 * 2 = 9 wide and 9 - 2 * 1 =
        // 7 high, placed at (2, 1).
        const int left = inset ? 2 : 0;
        const int top = inset ? 1 : 0;
        const int width = 13 - 2 * left;
        const int height = 9 - 2 * top;
        EGifPutImageDesc(file, left, top, width, height, interlaced, nullptr);
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        // Lines are stored in the order given, even when interlaced. A reader then spreads them
        // over the passes: of 9 rows, the second line written (y = 1) lands on row 8.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                line[size_t(x)] = GifPixelType((x + y + frame) % 4);
            EGifPutLine(file, line.data(), width);
        }
    }
    GifFreeMapObject(map);
    EGifCloseFile(file, &code);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    SeedCorpus corpus;
    if (!corpus.open(argc, argv, QStringLiteral(".gif")))
        return 2;
    const QList<QByteArray> files = {gif(false, false, false, 1), gif(true, false, false, 1),
                                     gif(false, true, false, 1), gif(false, false, true, 1), gif(false, true, true, 3)};
    for (const QByteArray &bytes : files) {
        // The byte follows the GIF trailer. In readAsAsked bit 0 clips and bit 1 scales, so 0 to 3
        // cover both, either and neither.
        for (char mode = 0; mode < 4; ++mode) {
            if (!corpus.write(bytes + mode))
                return 1;
        }
    }
    return 0;
}
