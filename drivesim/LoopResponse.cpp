#include "drivesim/LoopResponse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Dense>
#include <unsupported/Eigen/MatrixFunctions>

#include "drive/DriveRegisterMap.h"
#include "drivesim/Drive.h"
#include "drivesim/MotorModel.h"
#include "drivesim/ServoLoop.h"

namespace drivesim {

namespace {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;
using Complex = std::complex<double>;

// Voltage at the winding to encoder counts, as a continuous state model
// x' = A x + b v, counts = c x.
struct Continuous {
    Matrix a;
    Vector b;
    Eigen::RowVectorXd c;
};

Continuous plantModel(const Plant& plant)
{
    const MotorConstants k;
    const double electrical = k.torqueConstant * k.torqueConstant / k.windingResistance; // back-EMF damping
    const double drive = k.torqueConstant / k.windingResistance;                         // N m per volt
    const double counts = plant.countsPerTurn / (2.0 * std::numbers::pi);
    Continuous m;
    if (!plant.twoBodies()) { // state: angle, speed
        const double j = k.rotorInertia + plant.loadInertia;
        m.a = Matrix{{0.0, 1.0}, {0.0, -(plant.viscous + electrical) / j}};
        m.b = Vector{{0.0, drive / j}};
        m.c = Eigen::RowVectorXd{{counts, 0.0}};
        return m;
    }
    // state: motor angle, motor speed, load angle, load speed; the backlash
    // taken as closed.
    const auto [stiffness, damping] = MotorModel::coupling(plant, k);
    const double jm = k.rotorInertia, jl = plant.loadInertia;
    m.a = Matrix{{0.0, 1.0, 0.0, 0.0},
                 {-stiffness / jm, -(electrical + damping) / jm, stiffness / jm, damping / jm},
                 {0.0, 0.0, 0.0, 1.0},
                 {stiffness / jl, damping / jl, -stiffness / jl, -(damping + plant.viscous) / jl}};
    m.b = Vector{{0.0, drive / jm, 0.0, 0.0}};
    m.c =
        plant.encoderOnLoad ? Eigen::RowVectorXd{{0.0, 0.0, counts, 0.0}} : Eigen::RowVectorXd{{counts, 0.0, 0.0, 0.0}};
    return m;
}

double loopSeconds(const DriveParameters& p)
{
    return zephan::LoopPeriodTicks(zephan::loopCode(p.mode)) * zephan::LoopTickSeconds;
}

double supplyVolts(const LoopSetup& setup)
{
    return setup.plant.supplyVolts.value_or(Drive::ratedSupplyVolts(setup.model));
}

} // namespace

std::vector<Complex> linearSensitivity(const LoopSetup& setup, const std::vector<double>& hz)
{
    const Continuous m = plantModel(setup.plant);
    const double t = loopSeconds(setup.parameters);
    // The voltage is held over one loop: x(k+1) = F x(k) + g v(k), from the
    // exponential of [[A, b], [0, 0]] T.
    const auto n = m.a.rows();
    Matrix augmented = Matrix::Zero(n + 1, n + 1);
    augmented.topLeftCorner(n, n) = m.a * t;
    augmented.topRightCorner(n, 1) = m.b * t;
    const Matrix held = augmented.exp();
    const Eigen::MatrixXcd f = held.topLeftCorner(n, n).cast<Complex>();
    const Eigen::VectorXcd g = held.topRightCorner(n, 1).cast<Complex>();
    const Eigen::RowVectorXcd c = m.c.cast<Complex>();

    const DriveParameters& p = setup.parameters;
    const int span = std::min<int>(p.kdIndex, 15) + 1;
    const double volts = supplyVolts(setup) / ServoLoop::OutputFullScale;
    std::vector<Complex> s;
    for (double f0 : hz) {
        const Complex z = std::polar(1.0, 2.0 * std::numbers::pi * f0 * t);
        // counts(z) / volts(z): the position read at a loop answers the
        // voltages of the loops before it.
        const Complex plant = c * (z * Eigen::MatrixXcd::Identity(n, n) - f).partialPivLu().solve(g);
        Complex pid = double(p.kp) + double(p.kd) * (1.0 - std::pow(z, -span));
        if (p.ki != 0) pid += double(p.ki) / (1.0 - 1.0 / z);
        s.push_back(1.0 / (1.0 + pid * volts * plant));
    }
    return s;
}

namespace {

// One sine of `amplitude` counts whose phase is `offset` (radians) at the
// first loop.
MeasuredResponse sensitivityAtPhase(const LoopSetup& setup, double hz, double amplitude, double offset)
{
    Plant plant = setup.plant;
    plant.supplyVolts = supplyVolts(setup);
    Drive drive({setup.model, 1, false}, 0, plant);
    drive.restore({setup.parameters, setup.parameters, 0, plant});
    const int64_t period = drive.loopPeriodNs();
    const double t = double(period) * 1e-9;
    const double w = 2.0 * std::numbers::pi * hz;

    // Half a second (and at least three periods) for the start to die away,
    // then whole periods over at least half a second to fit.
    const auto loopsFor = [&](double seconds) { return int64_t(std::ceil(seconds / t)); };
    const double cycle = 1.0 / hz;
    const int64_t settle = loopsFor(std::max(0.5, 3.0 * cycle));
    const int64_t fit = loopsFor(std::ceil(std::max(0.5, 10.0 * cycle) / cycle) * cycle);

    // error and command ~ a sin + b cos + offset, by least squares. The
    // command is fed in whole counts: at a few counts its rounding moves its
    // fundamental off the sine's by several per cent, so S divides by the
    // fundamental actually fed.
    Matrix basis(fit, 3);
    Vector error(fit), command(fit);
    bool limited = false;
    for (int64_t k = 1; k <= settle + fit; ++k) {
        const double phase = w * double(k) * t + offset;
        const int64_t commanded = std::llround(amplitude * std::sin(phase));
        drive.setCommanded(commanded);
        drive.advanceTo(k * period);
        if (k <= settle) continue;
        const int64_t row = k - settle - 1;
        basis.row(row) << std::sin(phase), std::cos(phase), 1.0;
        error(row) = double(drive.followingError());
        command(row) = double(commanded);
        limited = limited || drive.motor().limiting();
    }
    const auto qr = basis.colPivHouseholderQr();
    const Vector e = qr.solve(error), r = qr.solve(command);
    // With r = c sin + d cos and e = a sin + b cos, E/R = (a + j b) / (c + j d).
    return {Complex(e(0), e(1)) / Complex(r(0), r(1)), limited};
}

// Where the loop rate is a small multiple of f (100 Hz on a 1 kHz loop), the
// loops meet the sine at the same few phases every cycle, and the rounding
// of the command and of the position to counts biases the fit the same way
// every cycle (at 7 counts, by 2 degrees or none, as the amplitude falls).
// Elsewhere the phases walk and the bias averages out; this many sines,
// shifted by a share of a loop each, walk them at every frequency.
constexpr int LoopAlignments = 8;

} // namespace

MeasuredResponse measuredSensitivity(const LoopSetup& setup, double hz, double amplitude)
{
    if (!(hz > 0.0) || !(amplitude > 0.0)) return {Complex(std::nan(""), std::nan("")), false};
    const double loopPhase = 2.0 * std::numbers::pi * hz * loopSeconds(setup.parameters);
    MeasuredResponse mean{Complex(0.0, 0.0), false};
    for (int i = 0; i < LoopAlignments; ++i) {
        const MeasuredResponse one = sensitivityAtPhase(setup, hz, amplitude, loopPhase * i / LoopAlignments);
        mean.s += one.s / double(LoopAlignments);
        mean.currentLimited = mean.currentLimited || one.currentLimited;
    }
    return mean;
}

} // namespace drivesim
