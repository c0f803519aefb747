/*
 * Computes the apparent resistivity of a two-layer earth from a series of image terms, and fits
 * such an earth to soundings by damped least squares. Both entry points pass a layout through
 * geometry, which rejects impossible ones, and then evaluate the same series. The fit works on the
 * logarithms of the two resistivities and the thickness, so whatever step is taken, the model
 * stays positive. Fitter holds the readings and depth limits of one fit; it is run from several
 * starting depths and the result with the lowest cost is kept. No state survives between calls.
 */
#include "measurement/twolayersoil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace {
// The four electrode distances (current to potential) and the signs they enter with.
struct ArrayGeometry {
    std::array<double, 4> distances;
    double homogeneousTerm; // sum of sign / distance
};

// Paired by position with the distances geometry builds: the two shorter ones, first and last,
// count positive and the two longer ones negative. Reordering either array breaks the sum.
constexpr std::array<double, 4> signs = {1.0, -1.0, -1.0, 1.0};
// Cap on the series. At the fit's largest contrast, 1000 to 1, k is about 0.998 and its powers
// alone fall below 1e-10 after roughly 11500 terms, well inside the cap.
constexpr int maxImageTerms = 200000;
constexpr double imageTolerance = 1e-10;
// The fit keeps the layers within this ratio of each other and the boundary within this factor of
// the spacings read, where the series still converges in reasonable time and a reading still sees it.
constexpr double maxContrast = 1e3;
constexpr double depthReach = 100;

std::optional<ArrayGeometry> geometry(ElectrodeArray array, double spacing, double potentialSpacing)
{
    if (!std::isfinite(spacing) || spacing <= 0)
        return std::nullopt;
    std::array<double, 4> r{};
    if (array == ElectrodeArray::Wenner) {
        r = {spacing, 2 * spacing, 2 * spacing, spacing};
    } else {
        const double half = potentialSpacing / 2;
        if (!std::isfinite(half) || half <= 0 || half >= spacing)
            return std::nullopt;
        // With spacing 10 and potential spacing 2, half is 1, the distances are 9, 11, 11, 9 and
        // the term is 2/9 - 2/11, about 0.040. Because half lies strictly between 0 and spacing,
        // the term is above zero and can be divided by.
        r = {spacing - half, spacing + half, spacing + half, spacing - half};
    }
    double term = 0;
    for (std::size_t j = 0; j < r.size(); ++j)
        term += signs[j] / r[j];
    return ArrayGeometry{r, term};
}

double apparentResistivity(const ArrayGeometry& g, const TwoLayerModel& m)
{
    // The reflection factor, between -1 and 1 for positive resistivities: 100 over 300 gives
    // 200/400 = 0.5. Equal layers give 0, the loop is skipped and the upper resistivity comes back
    // unchanged.
    const double k = (m.lowerResistivity - m.upperResistivity) / (m.lowerResistivity + m.upperResistivity);
    double images = 0;
    double kPower = 1;
    for (int n = 1; n <= maxImageTerms && k != 0; ++n) {
        kPower *= k;
        const double depth = 2.0 * n * m.upperThickness;
        double term = 0;
        for (std::size_t j = 0; j < g.distances.size(); ++j)
            term += signs[j] / std::hypot(g.distances[j], depth);
        images += kPower * term;
        // The size of a term is compared with the homogeneous term, so the stopping point does not
        // depend on the units of distance. The absolute value is needed because a negative k makes
        // the terms alternate in sign.
        if (std::fabs(kPower * term) < imageTolerance * std::fabs(g.homogeneousTerm))
            break;
    }
    return m.upperResistivity * (1 + 2 * images / g.homogeneousTerm);
}

// A reading whose layout was accepted and whose resistivity is finite and positive, so that its
// logarithm exists.
struct Usable {
    ArrayGeometry geometry;
    double logResistivity;
};

using Parameters = std::array<double, 3>; // ln rho1, ln rho2, ln h

TwoLayerModel modelOf(const Parameters& p)
{
    return {std::exp(p[0]), std::exp(p[1]), std::exp(p[2])};
}

// Gaussian elimination with row pivoting, then back substitution. Both arguments are copies, so
// the caller's matrix stays intact for the next damping attempt.
std::array<double, 3> solve3(std::array<std::array<double, 3>, 3> a, std::array<double, 3> b)
{
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        // A singular matrix yields a zero step. In refine that leaves the cost unchanged, so the
        // step is rejected and the damping raised.
        if (a[col][col] == 0)
            return {0, 0, 0};
        for (int row = col + 1; row < 3; ++row) {
            const double f = a[row][col] / a[col][col];
            for (int c = col; c < 3; ++c)
                a[row][c] -= f * a[col][c];
            b[row] -= f * b[col];
        }
    }
    std::array<double, 3> x{};
    for (int row = 2; row >= 0; --row) {
        double s = b[row];
        for (int c = row + 1; c < 3; ++c)
            s -= a[row][c] * x[c];
        x[row] = s / a[row][row];
    }
    return x;
}

class Fitter {
public:
    Fitter(QList<Usable> readings, double minLogDepth, double maxLogDepth)
        : readings_(std::move(readings)), minLogDepth_(minLogDepth), maxLogDepth_(maxLogDepth)
    {
    }

    // The limits hold for logarithms: ln 1000 is about 6.9, so an upper layer of 100 allows a
    // lower one from 0.1 to 100000. The upper resistivity itself is not limited.
    Parameters bounded(Parameters p) const
    {
        const double limit = std::log(maxContrast);
        p[1] = std::clamp(p[1], p[0] - limit, p[0] + limit);
        p[2] = std::clamp(p[2], minLogDepth_, maxLogDepth_);
        return p;
    }

    // One entry per reading, in the order of readings_; refine relies on that order when it pairs
    // Jacobian entries with residuals.
    QList<double> residuals(const Parameters& p) const
    {
        const TwoLayerModel model = modelOf(p);
        QList<double> r;
        for (const Usable& u : readings_)
            r.append(std::log(apparentResistivity(u.geometry, model)) - u.logResistivity);
        return r;
    }

    static double cost(const QList<double>& r)
    {
        double s = 0;
        for (double v : r)
            s += v * v;
        return s;
    }

    // Levenberg-Marquardt from one start; answers the parameters reached and their cost.
    std::pair<Parameters, double> refine(Parameters p) const
    {
        p = bounded(p);
        QList<double> r = residuals(p);
        double c = cost(r);
        double lambda = 1e-3;
        for (int iteration = 0; iteration < 200 && lambda < 1e12; ++iteration) {
            std::array<QList<double>, 3> jacobian;
            for (int k = 0; k < 3; ++k) {
                // Central difference in logarithms, so each parameter is varied by about one
                // millionth of its value. The shifted points are not bounded, which keeps the
                // difference two-sided even at a limit.
                constexpr double h = 1e-6;
                Parameters up = p;
                Parameters down = p;
                up[k] += h;
                down[k] -= h;
                const QList<double> ru = residuals(up);
                const QList<double> rd = residuals(down);
                for (qsizetype i = 0; i < r.size(); ++i)
                    jacobian[k].append((ru[i] - rd[i]) / (2 * h));
            }
            std::array<std::array<double, 3>, 3> normal{};
            std::array<double, 3> gradient{};
            for (int a = 0; a < 3; ++a) {
                // Accumulates the negative gradient, so the solved step is added to p rather than
                // subtracted.
                for (qsizetype i = 0; i < r.size(); ++i)
                    gradient[a] -= jacobian[a][i] * r[i];
                for (int b = 0; b < 3; ++b)
                    for (qsizetype i = 0; i < r.size(); ++i)
                        normal[a][b] += jacobian[a][i] * jacobian[b][i];
            }
            bool accepted = false;
            while (!accepted && lambda < 1e12) {
                auto damped = normal;
                // The small constant keeps the diagonal above zero when a parameter has no
                // influence, as the depth has while both resistivities are equal.
                for (int a = 0; a < 3; ++a)
                    damped[a][a] += lambda * (normal[a][a] + 1e-12);
                const auto step = solve3(damped, gradient);
                const Parameters next = bounded({p[0] + step[0], p[1] + step[1], p[2] + step[2]});
                const QList<double> nextR = residuals(next);
                const double nextC = cost(nextR);
                // Only a strictly lower cost is accepted; a NaN cost fails the comparison too.
                // Rejection multiplies lambda by ten, which shortens the step, until one succeeds
                // or the limit of 1e12 ends both loops.
                if (nextC < c) {
                    const double moved =
                        std::fabs(next[0] - p[0]) + std::fabs(next[1] - p[1]) + std::fabs(next[2] - p[2]);
                    p = next;
                    r = nextR;
                    c = nextC;
                    lambda = std::max(lambda / 10, 1e-12);
                    accepted = true;
                    if (moved < 1e-12)
                        return {p, c};
                } else {
                    lambda *= 10;
                }
            }
        }
        return {p, c};
    }

private:
    QList<Usable> readings_;
    double minLogDepth_;
    double maxLogDepth_;
};
} // namespace

std::optional<double> twoLayerApparentResistivity(ElectrodeArray array, double spacing, double potentialSpacing,
                                                  const TwoLayerModel& model)
{
    const auto g = geometry(array, spacing, potentialSpacing);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!g || !(model.upperResistivity > 0) || !(model.lowerResistivity > 0) || !(model.upperThickness > 0))
        return std::nullopt;
    return apparentResistivity(*g, model);
}

std::optional<TwoLayerFit> fitTwoLayerModel(ElectrodeArray array, const QList<SoundingReading>& readings)
{
    QList<Usable> usable;
    std::set<std::pair<double, double>> layouts;
    const SoundingReading* nearest = nullptr;
    const SoundingReading* farthest = nullptr;
    for (const SoundingReading& reading : readings) {
        const auto g = geometry(array, reading.spacing, reading.potentialSpacing);
        if (!g || !std::isfinite(reading.apparentResistivity) || reading.apparentResistivity <= 0)
            continue;
        usable.append({*g, std::log(reading.apparentResistivity)});
        // Repeated readings of one layout all weigh in the fit but count once here. Wenner ignores
        // the potential spacing, so it is stored as 0 to keep it from making equal layouts look
        // distinct.
        layouts.insert({reading.spacing, array == ElectrodeArray::Wenner ? 0.0 : reading.potentialSpacing});
        if (!nearest || reading.spacing < nearest->spacing)
            nearest = &reading;
        if (!farthest || reading.spacing > farthest->spacing)
            farthest = &reading;
    }
    // Three unknowns need three distinct layouts. Passing this test also means that nearest and
    // farthest are set.
    if (layouts.size() < 3)
        return std::nullopt;
    const double minLog = std::log(nearest->spacing / depthReach);
    const double maxLog = std::log(farthest->spacing * depthReach);
    const Fitter fitter(usable, minLog, maxLog);

    // The cost has local minima in the depth, so the search starts from depths across the spacings read.
    constexpr int starts = 8;
    // The starts are evenly spaced in the logarithm. For spacings from 1 to 50 m they run from
    // 0.25 to 100 m, each about 2.35 times the one before.
    const double firstStart = std::log(nearest->spacing / 4);
    const double lastStart = std::log(farthest->spacing * 2);
    Parameters best{};
    double bestCost = INFINITY;
    for (int s = 0; s < starts; ++s) {
        const double logDepth = firstStart + (lastStart - firstStart) * s / (starts - 1);
        // The shortest spacing mostly senses the upper layer and the longest the lower one, so
        // their readings serve as first guesses.
        const auto [p, c] =
            fitter.refine({std::log(nearest->apparentResistivity), std::log(farthest->apparentResistivity), logDepth});
        if (c < bestCost) {
            best = p;
            bestCost = c;
        }
    }
    const TwoLayerModel model = modelOf(best);
    // The residual is reported as a relative difference, not in the logarithms the fit minimises:
    // 105 modelled against 100 measured contributes 0.05 squared.
    double squares = 0;
    for (const Usable& u : usable) {
        const double relative = apparentResistivity(u.geometry, model) / std::exp(u.logResistivity) - 1;
        squares += relative * relative;
    }
    return TwoLayerFit{model, std::sqrt(squares / double(usable.size()))};
}
