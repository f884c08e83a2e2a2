// Writes the starting corpus of fuzz_heif: small HEIC and AVIF files of each kind the reader takes,
// made with libheif's own encoders, and rotation, mirror, clean aperture, a grid and sequence
// brands written into them by hand. Each seed ends in the byte that fuzz_heif reads as its mode.
#include "HeifEditor.h"
#include "SeedCorpus.h"

#include <libheif/heif.h>

#include <cstdio>

namespace {

struct Picture
{
    int bits = 8;
    bool alpha = false;
    bool grey = false;
};

// Gradients across and down, and alpha along the diagonal.
heif_image *makeImage(const Picture &picture, int width, int height)
{
    heif_image *image = nullptr;
    const heif_chroma chroma = picture.grey ? heif_chroma_monochrome
        : picture.bits > 8 ? (picture.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                           : (picture.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const heif_channel channel = picture.grey ? heif_channel_Y : heif_channel_interleaved;
    const heif_colorspace colorspace = picture.grey ? heif_colorspace_monochrome : heif_colorspace_RGB;
    if (heif_image_create(width, height, colorspace, chroma, &image).code != heif_error_Ok)
        return nullptr;
    if (heif_image_add_plane(image, channel, width, height, picture.bits).code != heif_error_Ok) {
        heif_image_release(image);
        return nullptr;
    }
    const int channels = picture.grey ? 1 : picture.alpha ? 4 : 3;
    const int bytes = picture.bits > 8 ? 2 : 1;
    const int top = (1 << picture.bits) - 1;
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, channel, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int values[4] = {x * top / (width - 1), y * top / (height - 1), (x + y) * top / (width + height - 2),
                                   top - qAbs(x - y) * top / width};
            for (int c = 0; c < channels; ++c) {
                uint8_t *sample = plane + y * stride + (x * channels + c) * bytes;
                sample[0] = uint8_t(values[c]);
                if (bytes == 2)
                    sample[1] = uint8_t(values[c] >> 8);
            }
        }
    }
    return image;
}

heif_error appendBytes(heif_context *, const void *data, size_t size, void *file)
{
    static_cast<QByteArray *>(file)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The pictures as images of one file, or an empty array if libheif could not encode them.
QByteArray encode(heif_compression_format codec, const QList<Picture> &pictures, int width = 64, int height = 48)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    QByteArray file;
    if (heif_context_get_encoder_for_format(context, codec, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 60);
        bool encoded = true;
        for (const Picture &picture : pictures) {
            heif_image *image = makeImage(picture, width, height);
            encoded = encoded && image
                && heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok;
            if (image)
                heif_image_release(image);
        }
        heif_encoder_release(encoder);
        heif_writer writer{1, appendBytes};
        if (!encoded || heif_context_write(context, &writer, &file).code != heif_error_Ok)
            file.clear();
    }
    heif_context_free(context);
    return file;
}

} // namespace

// x265 keeps a few blocks of its own until the process ends; they are not this program's to free.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char **argv)
{
    SeedCorpus corpus;
    if (!corpus.open(argc, argv, QStringLiteral(".heif")))
        return 2;
    heif_init(nullptr);
    const Picture plain;
    const Picture alpha{8, true, false};
    const Picture grey{8, false, true};
    const Picture deep{10, false, false};
    const Picture deepAlpha{12, true, false};

    QList<QByteArray> files = {
        encode(heif_compression_HEVC, {plain}),       encode(heif_compression_HEVC, {alpha}),
        encode(heif_compression_HEVC, {grey}),        encode(heif_compression_HEVC, {deep}),
        encode(heif_compression_HEVC, {deepAlpha}),   encode(heif_compression_AV1, {plain}),
        encode(heif_compression_AV1, {alpha}),        encode(heif_compression_AV1, {grey}),
        encode(heif_compression_HEVC, {plain}, 7, 5),
    };

    // Transformations on the colour image and its alpha image alike.
    const QList<QByteArray> transformations = {HeifEditor::rotation(1), HeifEditor::rotation(2), HeifEditor::mirror(0),
                                               HeifEditor::mirror(1),
                                               HeifEditor::cleanAperture(QSize(30, 20), QPoint(3, -2))};
    for (const QByteArray &transformation : transformations) {
        HeifEditor editor(encode(heif_compression_HEVC, {alpha}));
        for (const quint32 item : editor.codedImages())
            editor.addProperty(item, transformation);
        files << editor.bytes();
    }
    HeifEditor grid(encode(heif_compression_HEVC, {plain, plain, plain, plain}));
    grid.addGrid(2, 2, QSize(120, 90), grid.codedImages());
    files << grid.bytes();
    HeifEditor avifGrid(encode(heif_compression_AV1, {plain, plain}));
    avifGrid.addGrid(1, 2, QSize(128, 48), avifGrid.codedImages());
    files << avifGrid.bytes();
    HeifEditor sequence(encode(heif_compression_AV1, {plain}));
    sequence.setBrands("avis", {"avif", "avis", "msf1", "miaf", "mif1"});
    sequence.appendBox("moov", HeifEditor::box("mvhd", QByteArray(100, 0)));
    files << sequence.bytes();

    // Each read whole and scaled, from a device that seeks.
    for (const QByteArray &file : files) {
        if (file.isEmpty()) {
            std::fprintf(stderr, "libheif could not encode a seed\n");
            return 1;
        }
        for (const char mode : {'\0', '\x16'}) {
            if (!corpus.write(file + mode))
                return 1;
        }
    }
    heif_deinit();
    return 0;
}
