#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>
#include <vector>

// The samples of one sensor as the board streams them.
struct EmulatorSensorSamples {
    std::vector<qint32> x, y, z, temperature;
    std::vector<quint64> pts;

    size_t Count() const { return x.size(); }
};

// Motion-sensor samples of a still camera with a known mounting: the sensor's axes reach the
// camera's through the signed permutation mounting (camera = mounting x sensor), the camera's
// axes being 0 down-to-up, 1 left-to-right and 2 their cross product. The accelerometer reads
// gravity along the camera's up axis; the gyroscope reads a rate about its left-right axis plus
// a bias (in sensor axes); both add Gaussian noise. Time stamps run at the output data rate.
class EmulatorSensorBlocks
{
public:
    using Matrix = std::array<std::array<int, 3>, 3>;

    struct Settings {
        Matrix mounting{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        double gravity = 4096.0; // accelerometer counts
        double rate = 200.0;     // gyroscope counts about the left-right axis
        std::array<double, 3> bias{{0.0, 0.0, 0.0}};
        double noise = 0.0; // standard deviation of both sensors, counts
        quint32 odr = 1000;  // samples a second
        quint32 blockSamples = 50;
        qint32 temperature = 31;
        quint32 seed = 1;
    };

    // The samples of capture number capture, interval ms long, continuing the time stamps of
    // the captures before it.
    static EmulatorSensorSamples Gyro(const Settings &settings, quint32 capture, quint32 intervalMs);
    static EmulatorSensorSamples Acc(const Settings &settings, quint32 capture, quint32 intervalMs);

    // The package of samples, in blocks of at most blockSamples.
    static QByteArray Package(const EmulatorSensorSamples &samples, quint32 blockSamples);
    // One block of count samples with explicit contents.
    static QByteArray Block(const EmulatorSensorSamples &samples);

    // The 24 proper mountings (signed permutations of determinant +1).
    static QList<Matrix> ProperMountings();

private:
    static EmulatorSensorSamples Make(const Settings &settings, quint32 capture, quint32 intervalMs, int sensor);
};
