#include "Photo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// A wave along one axis, tabulated once, so that each pixel costs a few multiplications.
struct Wave
{
    std::vector<float> sine;
    std::vector<float> cosine;

    Wave(int length, double cyclesPerPixel, double phase)
        : sine(size_t(length))
        , cosine(size_t(length))
    {
        for (int i = 0; i < length; ++i) {
            const double angle = 2 * std::numbers::pi * cyclesPerPixel * i + phase;
            sine[size_t(i)] = float(std::sin(angle));
            cosine[size_t(i)] = float(std::cos(angle));
        }
    }
};

// Noise that depends only on the position and the variant.
int noise(uint32_t x, uint32_t y, uint32_t variant)
{
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ variant * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return int(h & 31) - 16;
}

uint8_t clampChannel(float value)
{
    return uint8_t(std::clamp(int(std::lround(value)), 40, 215));
}

} // namespace

void writePhoto(std::FILE *out, int width, int height, int variant)
{
    const double phase = variant * 1.7;
    // Scene-sized waves scale with the picture, so every size shows the same scene; the texture
    // waves have a fixed period in pixels, as fine detail in a photo does.
    const Wave sceneX(width, 1.3 / width, phase), sceneY(height, 0.9 / height, phase * 0.5);
    const Wave hillsX(width, 7.0 / width, phase), hillsY(height, 5.0 / height, 0.3);
    const Wave fineX(width, 1.0 / 11, 0), fineY(height, 1.0 / 17, phase);
    const float tint = variant % 2 == 0 ? -40.0f : 40.0f;

    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const size_t j = size_t(y);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(x);
            // sin(a + b) from the tables of a and b
            const float scene = sceneX.sine[i] * sceneY.cosine[j] + sceneX.cosine[i] * sceneY.sine[j];
            const float hills = hillsX.sine[i] * hillsY.cosine[j];
            const float fine = fineX.sine[i] * fineY.cosine[j] + fineX.cosine[i] * fineY.sine[j];
            // Texture only where the hills rise, as grass or foliage in part of a scene.
            const float texture = hills > 0.2f ? 18.0f * fine * hills : 0.0f;
            const auto grain = float(noise(uint32_t(x), uint32_t(y), uint32_t(variant)));
            const float light = 128.0f + 45.0f * scene + 25.0f * hills + texture;
            row[i * 3 + 0] = clampChannel(light + tint + grain);
            row[i * 3 + 1] = clampChannel(light * 0.9f + 10.0f + 20.0f * hills + grain);
            row[i * 3 + 2] = clampChannel(light * 0.8f - tint + 15.0f * scene + grain);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
}
