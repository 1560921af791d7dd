/*
 * Keeps a picture as a flat byte array and draws the built-in logo into it pixel by pixel.
 * SetPixel and GetPixel share one offset formula and one bounds check, so drawing code may run
 * over the edge without harm.
 */
#include "domain/preplot/output/report/ReportBitmap.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {

constexpr int LogoWidth = 100;
constexpr int LogoHeight = 94;

}  // namespace

// The array is sized from the clamped members, not the parameters, so a negative size gives an
// empty array. This relies on width and height being declared before rgba.
ReportBitmap::ReportBitmap(int width, int height)
    : width(std::max(width, 0)), height(std::max(height, 0)),
      rgba(static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height) * 4, 0)
{
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
}

void ReportBitmap::SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Widened before multiplying so that a large bitmap does not overflow int. In a bitmap 100
    // wide, pixel (2, 1) starts at byte (100 + 2) * 4 = 408.
    std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
}

std::uint32_t ReportBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
    return (std::uint32_t{pixel[0]} << 24) | (std::uint32_t{pixel[1]} << 16) | (std::uint32_t{pixel[2]} << 8) |
           pixel[3];
}

// Drawn rather than stored: a sea-blue square with three white swell lines, the
// mark of the program in its report headers.
std::unique_ptr<ReportBitmap> ReportBitmap::LoadBuiltInLogo()
{
    auto logo = std::make_unique<ReportBitmap>(LogoWidth, LogoHeight);
    for (int y = 0; y < LogoHeight; ++y) {
        for (int x = 0; x < LogoWidth; ++x) {
            // Integer steps from 90 in the top row to 188 in row 93, which fits a byte.
            const auto shade = static_cast<std::uint8_t>(90 + 100 * y / LogoHeight);
            logo->SetPixel(x, y, 10, static_cast<std::uint8_t>(shade / 2), shade);
        }
    }
    for (int wave = 0; wave < 3; ++wave) {
        const double baseline = 28.0 + 20.0 * wave;
        for (int x = 0; x < LogoWidth; ++x) {
            // The baselines are 28, 48 and 68 with a swing of 6, so with three rows of thickness
            // the lines stay within rows 22 to 76 of the 94. Adding wave shifts the phase, so the
            // lines are not parallel copies.
            const int y = static_cast<int>(std::lround(baseline + 6.0 * std::sin(x * 0.126 + wave)));
            for (int thickness = 0; thickness < 3; ++thickness)
                logo->SetPixel(x, y + thickness, 255, 255, 255);
        }
    }
    return logo;
}

}  // namespace App
