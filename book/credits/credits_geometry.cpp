// The perspective of the crawl and the sky behind it: which bands of the text layer land
// where on the screen, and where the stars and planets are drawn.
#include "credits.h"

#include <math.h>

#include "tsutil.h"

namespace {

// Plain arithmetic and pixel drawing for the credits, with no state kept between calls.
// BookCreditsBuildStrips cuts the text layer into bands that narrow and flatten with distance, and
// BookCreditsDrawSky scatters stars and then shaded discs, using DrawStar, InCrawl and
// BookCreditsRoot.
const double kRadiansPerDegree = 0.017453292521666667;

// Rounded sine and cosine of whole degrees, scaled by 1000.
int Sin1000(int degrees) { return (int)lround(sin(degrees * kRadiansPerDegree) * 1000.0); }
int Cos1000(int degrees) { return (int)lround(cos(degrees * kRadiansPerDegree) * 1000.0); }

// Sets the centre and then size more pixels in growing rings, up to r per quadrant in ring r. With
// size 5, ring 1 takes four and ring 2 one, at (x, y - 2).
void DrawStar(HDC dc, int x, int y, int size) {
    const COLORREF white = RGB(255, 255, 255);
    SetPixel(dc, x, y, white);
    int drawn = 0;
    for (int r = 1; drawn < size; ++r) {
        for (int quadrant = 0; quadrant < 4 && drawn < size; ++quadrant) {
            for (int k = 1; k <= r && drawn < size; ++k, ++drawn) {
                int a = 90 / k;
                int s = Sin1000(a), c = Cos1000(a);
                int rc = MulDiv(r, c, 1000), rs = MulDiv(r, s, 1000);
                switch (quadrant) {
                case 0: SetPixel(dc, x + rc, y - rs, white); break;
                case 1: SetPixel(dc, x + rs, y + rc, white); break;
                case 2: SetPixel(dc, x - rc, y + rs, white); break;
                default: SetPixel(dc, x - rs, y - rc, white); break;
                }
            }
        }
    }
}

bool InCrawl(int x, int y, int width, int height) {
    return x >= width / 5 && x < width - width / 5 && y >= height / 3 && y < height;
}

} // namespace

// Starting at 1 or more and returning early for v <= 0 keeps the division away from zero.
int BookCreditsRoot(int v) {
    if (v <= 0) return 0;
    double x = v / 2.0;
    if (x < 1) x = 1;
    for (int i = 0; i < 10; ++i) x = (x + v / x) / 2;
    return (int)x;
}

std::vector<CreditsStrip> BookCreditsBuildStrips(int width, int height, int tiltDegrees) {
    std::vector<CreditsStrip> strips;
    const double t = tiltDegrees * kRadiansPerDegree;
    const double s = sin(t), c = cos(t);
    const int half = width / 2;
    int f = height, g = 0, h = height;
    // Rows collect until a band is at least 4 high and steps in by at least 5; leftovers at the
    // far end are dropped. For 640 x 480 at 330 degrees, the first band comes at d = 5: l = 102.5,
    // o = 8, m = 476, so source rows 475 to 480 land on 476 to 480, 624 wide.
    for (int n = height; n >= 1; --n) {
        int d = height - n;
        double l = 100 - d * s;
        int o = half - (int)(half * 100 / l);
        int m = height - (int)(d * c * 100 / l);
        if (h - m < 4 || o - g < 5) continue;
        CreditsStrip strip = {0, width, width, f, n, f - n, o, 2 * half - o, 2 * half - 2 * o, h, m, h - m};
        strips.push_back(strip);
        f = n;
        g = o;
        h = m;
    }
    return strips;
}

std::vector<CreditsPlanet> BookCreditsDrawSky(HDC dc, int width, int height, int clientHeight, BOOL planets) {
    std::vector<CreditsPlanet> drawn;
    if (width <= 0 || height <= 0) return drawn;
    UtilWaitScope busy;
    // One star per 1200 pixels: 640 x 480 gives 256.
    int count = MulDiv(width, height, 1200);
    UtilRandomize();
    for (int i = 0; i < count; ++i) {
        int x = UtilRandom(width), y = UtilRandom(height), size = UtilRandom(14);
        UtilContinueWait(i);
        DrawStar(dc, x, y, size);
    }
    if (!planets) return drawn;
    int number = 1 + UtilRandom(2);
    int most = clientHeight / 4, least = clientHeight / 16;
    for (int p = 0; p < number; ++p) {
        int x, y;
        // A view wholly inside the crawl's rectangle has no room: the left edge is outside it.
        int tries = 0;
        // Only the centre is tested, so a disc may still reach into the crawl's rectangle.
        do {
            x = UtilRandom(width);
            y = UtilRandom(height);
        } while (InCrawl(x, y, width, height) && ++tries < 10000);
        if (InCrawl(x, y, width, height)) x = 0, y = 0;
        int radius = 0;
        if (most > least) {
            do {
                radius = UtilRandom(most);
            } while (radius < least);
        } else {
            radius = least;
        }
        UtilRandomize();
        for (int i = -radius; i < radius; ++i) {
            // Half the disc's width on this row, from the circle's equation.
            int w = BookCreditsRoot(radius * radius - i * i);
            for (int j = -w; j < w; ++j) {
                // Lit more often towards the right: the discs are shaded from the left.
                bool lit = UtilRandom(2 * w) - w < j;
                // Unlit pixels are painted black, so a disc covers the stars behind it.
                SetPixel(dc, x + j, y + i, lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
        }
        drawn.push_back({x, y, radius});
    }
    return drawn;
}
