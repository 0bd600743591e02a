// The sensor stream view against the emulated board: ground truth of the generated stream in the
// tables, bias and mounting recovery, the capture loop in virtual time, stopping and the edits.
#include "view/TbxDISStream.h"
#include "view/TbxDISStreamForm.h"

#include "StreamSupport.h"
#include "TestLog.h"
#include "TestWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>

using namespace TbxDIS;

namespace {

// Adds the moves of a user, such as editing the refresh time, one capture or a tick of a
// direction, to the view on the emulated board.
class StreamView : public StreamViewBoardTest
{
public:
    // A test that ended early may leave the loop running. It is stopped here while the link is
    // still open, since the base class closes the link.
    void TearDown() override
    {
        clock->Release();
        if (view.IsRunning())
            Stop(view);
        StreamBoardTest::TearDown();
    }

    void SetRefresh(const QString &text)
    {
        // Setting the text alone doesn't emit editingFinished, the signal a user's edit ends with,
        // so it is raised by name.
        view.Form().editRefreshTime->setText(text);
        QMetaObject::invokeMethod(view.Form().editRefreshTime, "editingFinished");
    }
    // One capture at refresh 100, then stopped.
    void CaptureOnce()
    {
        const int before = captureEnds;
        // The first request comes 200 after the start and the next at 300, so a hold 250 ahead of
        // the present time lets exactly one pass. This counts on a refresh time of 100. Virtual
        // time isn't set back between captures, hence the offset from Now().
        clock->HoldAt(clock->Now() + 250);
        ASSERT_TRUE(Start(view));
        ASSERT_TRUE(WaitCaptures(before + 1));
        ASSERT_TRUE(Stop(view));
    }
    void Tick(int row, int column)
    {
        // Row 0 and row 1 each hold six boxes, coded as 2 * axis + sign. The click goes through
        // the view's own handler, which setChecked alone would not show in the same way.
        auto *box = qobject_cast<QCheckBox *>(view.Form().tableWidgetIn->cellWidget(row, column));
        ASSERT_NE(box, nullptr);
        box->click();
    }
    // The column of the axis and sign on which a table's means show the largest value.
    static int DominantColumn(const QTableWidget *table)
    {
        int best = 0;
        double largest = -1;
        for (int c = 0; c < 3; ++c) {
            const double mean = Cell(table, 0, c);
            if (std::fabs(mean) > largest) {
                largest = std::fabs(mean);
                // The sign goes into the lowest bit: a largest mean of -300 in column 2, the z
                // axis, gives 5, and +300 gives 4.
                best = 2 * c + (mean < 0 ? 1 : 0);
            }
        }
        return best;
    }
};

} // namespace

TEST_F(StreamView, CycleShowsTheStreamsStatistics)
{
    EmulatorSensorBlocks::Settings settings;
    settings.noise = 3.0;
    // Three different means, one of them negative, so swapped columns or a lost sign would show.
    settings.bias = {{5.0, -7.0, 2.0}};
    UseGenerator(settings);
    CaptureOnce();
    // The generator gives the same samples for the same settings, index and interval, so the truth
    // is computed again here instead of being recorded. An interval of 100 ms at 1000 samples a
    // second makes 100 samples.
    const EmulatorSensorSamples gyro = EmulatorSensorBlocks::Gyro(settings, 0, 100);
    const EmulatorSensorSamples acc = EmulatorSensorBlocks::Acc(settings, 0, 100);
    ASSERT_EQ(gyro.Count(), 100u);
    const QTableWidget *tables[2] = {view.Form().tableGyro, view.Form().tableAcc};
    const EmulatorSensorSamples *truth[2] = {&gyro, &acc};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const std::vector<qint32> *axes[3] = {&truth[s]->x, &truth[s]->y, &truth[s]->z};
        for (int c = 0; c < 3; ++c) {
            double mean = 0;
            double deviation = 0;
            MeanAndDeviation(*axes[c], mean, deviation);
            // The cells are read back from their text, so the tolerance allows for rounding:
            // relative for large values, 1e-5 for those near 0.
            EXPECT_NEAR(Cell(tables[s], 0, c), mean, 1e-5 * std::max(1.0, std::fabs(mean)));
            EXPECT_NEAR(Cell(tables[s], 1, c), deviation, 1e-5 * std::max(1.0, deviation));
            // Row 2 is the mean over all captures, which equals the mean of row 0 after a single
            // one.
            EXPECT_NEAR(Cell(tables[s], 2, c), mean, 1e-5 * std::max(1.0, std::fabs(mean)));
        }
        // The time stamps are 1000 apart at 1000 samples a second.
        EXPECT_DOUBLE_EQ(Cell(tables[s], 0, 3), 1000.0);
        EXPECT_DOUBLE_EQ(Cell(tables[s], 1, 3), 0.0);
    }
    EXPECT_EQ(view.Form().gyroCumNum->text(), QStringLiteral("100"));
    EXPECT_EQ(view.Form().AccCumNum->text(), QStringLiteral("100"));
    EXPECT_EQ(view.Form().labelTemperature->text(), QStringLiteral("31"));
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Successfully captured Stream image\n")));
    EXPECT_EQ(stream->Stops(), 1);
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join('\n').toStdString();
}

TEST_F(StreamView, BiasAveragesThenTheIntegratedRamp)
{
    // The second entry of cbxType, chosen below, needs the sensor group; without this table the
    // start would be refused.
    LoadSensorTable(1000, 2000, 16);
    EmulatorSensorBlocks::Settings settings;
    settings.noise = 3.0;
    // Without a rate the sensor stands still, so the mean of each gyroscope axis is its bias plus
    // what the noise leaves.
    settings.rate = 0.0;
    settings.bias = {{40.0, -25.0, 12.0}};
    UseGenerator(settings);
    view.Form().cbxType->setCurrentIndex(1);
    CaptureOnce();
    EXPECT_DOUBLE_EQ(view.Factor(2), 2000.0 / 32768.0 / 1024.0 / 1000.0);
    // Twice the factor of the gyroscope, since LoadSensorTable gives the accelerometer twice the
    // fsr.
    EXPECT_DOUBLE_EQ(view.Factor(3), 4000.0 / 32768.0 / 1024.0 / 1000.0);

    Click(view.Form().btnRefreshAvgData);
    const size_t n = view.Original(0).Count();
    ASSERT_EQ(n, 100u);
    // Three standard errors of the mean: 3 * 3.0 / sqrt(100) = 0.9.
    const double tolerance = 3 * settings.noise / std::sqrt(double(n));
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(view.Bias(0)[size_t(a)], settings.bias[size_t(a)], tolerance) << a;
    // The fourth average belongs to the time stamps and is their interval.
    EXPECT_DOUBLE_EQ(view.Bias(0)[3], 1000.0);
    ASSERT_FALSE(answers.Messages().isEmpty());
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Information: Refresh avgdata successfully!\ngyro data: x(")));

    // Now the camera turns about its left-right axis: with the bias removed the angle grows by
    // the rate every sample.
    settings.rate = 200.0;
    UseGenerator(settings);
    // From here on the averages taken above are subtracted before the integration. The capture
    // with a rate of 0 therefore has to come first; averages taken while turning would remove the
    // rate as well.
    view.Form().cbxAvg->setChecked(true);
    CaptureOnce();
    const SensorRecord &turned = view.Transformed(0);
    ASSERT_EQ(turned.Count(), n);
    // Identity mounting: the left-right axis is the sensor's y.
    for (size_t i : {size_t(9), size_t(49), n - 1}) {
        // Sample i is the sum of i + 1 steps, so at i = 9 about 200 * 10 = 2000 is expected. The
        // noise adds up like a random walk, 3 * 3.0 * sqrt(10) = 28.5. The second part allows 2 a
        // sample for the error of the bias, about 0.9, and for the cut to whole numbers, below 1.
        EXPECT_NEAR(turned.y[i], 200.0 * double(i + 1), 3 * settings.noise * std::sqrt(double(i + 1)) + 2.0 * double(i + 1))
            << i;
        // x doesn't turn, so it has to stay near 0 within the same bounds. A bias left in would
        // grow by 40 a sample and reach 4000 at the end.
        EXPECT_NEAR(turned.x[i], 0.0, 3 * settings.noise * std::sqrt(double(i + 1)) + 2.0 * double(i + 1)) << i;
    }
    // The single message is the one of the refreshed averages; the second capture adds none.
    EXPECT_TRUE(answers.Messages().size() == 1) << answers.Messages().join('\n').toStdString();
}

TEST_F(StreamView, MountingFromTheTicks)
{
    EmulatorSensorBlocks::Settings settings;
    settings.noise = 2.0;
    // A rate far above the noise gives the gyroscope one clearly largest mean, which
    // DominantColumn needs to find the turning axis.
    settings.rate = 300.0;
    for (const EmulatorSensorBlocks::Matrix &mounting : EmulatorSensorBlocks::ProperMountings()) {
        settings.mounting = mounting;
        UseGenerator(settings);
        CaptureOnce();
        // The accelerometer names the direction for row 0 and the gyroscope the one for row 1. The
        // matrix built from these two ticks has to be the mounting that the stream was generated
        // with, for each of the 24.
        Tick(0, DominantColumn(view.Form().tableAcc));
        Tick(1, DominantColumn(view.Form().tableGyro));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(view.Form().tableWidgetOut->item(r, c)->text(), QString::number(mounting[size_t(r)][size_t(c)]))
                    << r << "," << c;
        }
        // The matrix shows whole, whatever the font's height.
        view.show();
        QApplication::processEvents();
        const QTableWidget &out = *view.Form().tableWidgetOut;
        EXPECT_LE(out.verticalHeader()->length(), out.viewport()->height());
        EXPECT_LE(out.horizontalHeader()->length(), out.viewport()->width());
    }
    // One axis in both rows blanks the matrix.
    Tick(0, 2);
    Tick(1, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(view.Form().tableWidgetOut->item(r, c)->text(), QString());
    }
    ASSERT_FALSE(answers.Messages().isEmpty());
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Cannot choose the same direction, please select again"));
}

TEST_F(StreamView, FirstRequestTwoIntervalsAfterStartThenOneApart)
{
    QList<qint64> arrivals;
    std::mutex mutex;
    // The callback notes the virtual time at which a request arrives. It writes under the mutex,
    // and it is taken off again before the list is read without one.
    stream->SetOnRequest([&](const EmulatorSensorStream::Request &) {
        std::lock_guard<std::mutex> lock(mutex);
        arrivals << clock->Now();
    });
    // The sleep that ends at 200 passes and the next one, to 300, is held. The first request can
    // be checked alone before the hold moves on by one interval.
    clock->HoldAt(200);
    ASSERT_TRUE(Start(view));
    EXPECT_FALSE(view.Form().btnStart->isEnabled());
    EXPECT_TRUE(view.Form().btnStop->isEnabled());
    ASSERT_TRUE(WaitCaptures(1));
    // Moving the hold to 300 lets exactly one more sleep end.
    clock->HoldAt(300);
    ASSERT_TRUE(WaitCaptures(2));
    ASSERT_TRUE(Stop(view));
    stream->SetOnRequest(nullptr);
    ASSERT_EQ(arrivals.size(), 2);
    EXPECT_EQ(arrivals[0], 200);
    EXPECT_EQ(arrivals[1], 300);
    EXPECT_EQ(stream->Requests()[0].interval, 100u);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("DIS Debug Sleep: 100 ms\n")));
}

TEST_F(StreamView, LongRefreshIsCutIntoCapturesOfOneCycle)
{
    QStringList counts;
    // Reads the label at every capture end, so the list shows at which ends the view had updated
    // its count.
    QObject::connect(&view.Agent(), &TbxSTREAMAgent::TbxStreamCaptureEnd, &view,
                     [&](CapRawSavelocE, CaptureResultE) { counts << view.Form().gyroCumNum->text(); });
    SetRefresh(QStringLiteral("7000"));
    ASSERT_TRUE(Start(view));
    ASSERT_TRUE(WaitCaptures(6));
    ASSERT_TRUE(Stop(view));
    QList<quint32> intervals;
    for (const EmulatorSensorStream::Request &request : stream->Requests().mid(0, 6))
        intervals << request.interval;
    // A refresh of 7000 is split into 3000 + 3000 + 1000, and the next cycle begins again with
    // 3000.
    EXPECT_EQ(intervals, (QList<quint32>{3000, 3000, 1000, 3000, 3000, 1000}));
    // The count moves when a cycle is complete: after the third capture it shows 7000, after the
    // sixth 14000. The loop runs without a hold, so later captures may follow, and the checks look
    // at the first six.
    EXPECT_EQ(counts.mid(0, 6), (QStringList{"0", "0", "7000", "7000", "7000", "14000"}));
}

TEST_F(StreamView, ShortRefreshUpdatesEveryCapture)
{
    QStringList counts;
    QObject::connect(&view.Agent(), &TbxSTREAMAgent::TbxStreamCaptureEnd, &view,
                     [&](CapRawSavelocE, CaptureResultE) { counts << view.Form().gyroCumNum->text(); });
    ASSERT_TRUE(Start(view));
    ASSERT_TRUE(WaitCaptures(3));
    ASSERT_TRUE(Stop(view));
    // With a refresh of 100 each capture is a whole cycle, so the count rises by 100 at every end.
    EXPECT_EQ(counts.mid(0, 3), (QStringList{"100", "200", "300"}));
    // However many captures ran, the stop command goes out once.
    EXPECT_EQ(stream->Stops(), 1);
    EXPECT_TRUE(view.Form().btnExport->isEnabled());
    EXPECT_FALSE(view.Form().btnStop->isEnabled());
}

TEST_F(StreamView, AnswerWithoutDataChangesNothing)
{
    CaptureOnce();
    const QString count = view.Form().gyroCumNum->text();
    const QString mean = view.Form().tableGyro->item(0, 0)->text();
    stream->SetMaker([](const EmulatorSensorStream::Request &, quint32) { return QList<QByteArray>{}; });
    // captureEnds already holds the capture above, so the wait is for two more than that.
    const int before = captureEnds;
    ASSERT_TRUE(Start(view));
    // The second end proves that the first answer without data didn't stop the loop.
    ASSERT_TRUE(WaitCaptures(before + 2)); // the loop goes on
    ASSERT_TRUE(Stop(view));
    EXPECT_EQ(view.Form().gyroCumNum->text(), count);
    EXPECT_EQ(view.Form().tableGyro->item(0, 0)->text(), mean);
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(StreamView, FailuresStopTheLoop)
{
    // Three packages: the capture fails with a box and the loop stops with the stop command.
    stream->SetMaker([](const EmulatorSensorStream::Request &, quint32) {
        return QList<QByteArray>{QByteArray(8, 'a'), QByteArray(8, 'b'), QByteArray(8, 'c')};
    });
    ASSERT_TRUE(Start(view));
    // Nobody clicks stop here; the start button comes back when the loop has ended by itself.
    ASSERT_TRUE(WaitUntil([this]() { return view.Form().btnStart->isEnabled(); }));
    // The agent left its error text, so the view shows the box, and it shows one.
    EXPECT_EQ(answers.Messages(),
              QStringList{"Error: Failed to capture Stream image: Unexpected error has occurred.\n"});
    EXPECT_EQ(stream->Stops(), 1);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Failed to capture Stream image: Unexpected error has occurred.\n")));

    // A failure that the agent has shown already stops without another box.
    EmulatorReply reply = EmulatorReply::Packages({QByteArray(8, 'a'), QByteArray(8, 'b')});
    reply.package = EmulatorReply::PACKAGE_BAD_CHECKSUM;
    // The queued reply takes the place of the maker, which still returns three packages.
    link.board.QueueReply(reply);
    ASSERT_TRUE(Start(view));
    ASSERT_TRUE(WaitUntil([this]() { return view.Form().btnStart->isEnabled(); }));
    ASSERT_EQ(answers.Boxes().size(), 2u);
    EXPECT_EQ(answers.Boxes()[1].title, QStringLiteral("Warning"));
    // The stream counts over the whole test: the second failure has sent its stop command as well.
    EXPECT_EQ(stream->Stops(), 2);

    // A failed stop is shown; the controls come back all the same.
    stream->SetStopFails(true);
    // The maker of three packages must be replaced, or the loop would end by a failed capture
    // before the stop is tried.
    UseGenerator(EmulatorSensorBlocks::Settings());
    ASSERT_TRUE(Start(view));
    ASSERT_TRUE(Stop(view));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Stop error: Failed to flush."));
}

TEST_F(StreamView, LinkLostWhileRunningEndsWithoutHanging)
{
    // The first request would come at 200, so the link is closed while the loop runs with no
    // capture under way. After the release the loop meets the closed link at its first start.
    clock->HoldAt(150);
    ASSERT_TRUE(Start(view));
    link.Close();
    clock->Release();
    ASSERT_TRUE(WaitUntil([this]() { return view.Form().btnStart->isEnabled(); }));
    EXPECT_FALSE(view.IsRunning());
    EXPECT_TRUE(view.Agent().IsIdle());
    // One box: the stop that cannot be sent after the failed start adds none.
    const QStringList messages = answers.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error: Communication is not ready."))) << messages[0].toStdString();
}

TEST_F(StreamView, StartNeedsTheLinkAndTheSensorGroup)
{
    link.Close();
    Click(view.Form().btnStart);
    EXPECT_FALSE(view.IsRunning());
    // The link is checked first: this message comes although no sensor group is loaded either.
    EXPECT_EQ(answers.Messages(), QStringList{"Error: The communicator is not ready."});
    ASSERT_TRUE(link.OpenNetwork());
    // The second entry reads the sensor settings from the board and so needs their group. None is
    // loaded yet, which gives the version message.
    view.Form().cbxType->setCurrentIndex(1);
    Click(view.Form().btnStart);
    EXPECT_FALSE(view.IsRunning());
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: version not match!"));

    // A read the board fails leaves capture off.
    LoadSensorTable(1000, 2000, 16);
    // Queued ahead of the click, so it answers the read of the group, the first thing the start
    // sends. The group is loaded by now, and the board's status is what fails.
    link.board.QueueReply(EmulatorReply::Status(0xE7));
    Click(view.Form().btnStart);
    EXPECT_FALSE(view.IsRunning());
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to read msensor_param from the board."));
    EXPECT_TRUE(view.Form().btnStart->isEnabled());
    // None of the three refused starts has reached the stream.
    EXPECT_TRUE(stream->Requests().isEmpty());
}

TEST_F(StreamView, EditsAreClamped)
{
    struct Case {
        const char *text;
        quint32 value;
        const char *shown;
    };
    // A text that is no whole number keeps the value, with the field's name.
    const auto refused = [](const char *field, const char *text) {
        return QStringLiteral("Error: %1: \"%2\" is not a whole number from ").arg(QLatin1String(field), QLatin1String(text));
    };
    // The cases build on each other: "abc" and "-1" keep the 5000 of the case before them. Numbers
    // are drawn into 30 to 100000 without a message. The last case sets 100 again, which
    // CaptureOnce below relies on for its hold.
    for (const Case &c : {Case{"20", 30, "30"}, Case{"200000", 100000, "100000"}, Case{"5000", 5000, "5000"},
                          Case{"abc", 5000, "5000"}, Case{"-1", 5000, "5000"}, Case{"100", 100, "100"}}) {
        const int seen = answers.Messages().size();
        SetRefresh(QString::fromLatin1(c.text));
        EXPECT_EQ(view.RefreshTime(), c.value) << c.text;
        EXPECT_EQ(view.Form().editRefreshTime->text(), QString::fromLatin1(c.shown)) << c.text;
        // toInt gives 0 for "abc" and -1 for "-1". Both count as refused, so one message is
        // expected for them and none for the numbers that are only clamped.
        const bool number = QByteArray(c.text).toInt() > 0;
        EXPECT_EQ(answers.Messages().size(), seen + (number ? 0 : 1)) << c.text;
        if (!number) {
            EXPECT_TRUE(answers.Messages().last().startsWith(refused("RefreshTime(ms)", c.text))) << c.text;
        }
    }
    // The pipe is held within 0 to 7. Unlike the refresh time, it takes a negative number as a
    // value to clamp, so "-3" becomes 0 without a message, and "abc" alone is refused.
    for (const Case &c : {Case{"9", 7, "7"}, Case{"-3", 0, "0"}, Case{"4", 4, "4"}, Case{"abc", 4, "4"}}) {
        const int seen = answers.Messages().size();
        view.Form().editViPipe->setText(QString::fromLatin1(c.text));
        QMetaObject::invokeMethod(view.Form().editViPipe, "editingFinished");
        EXPECT_EQ(view.ViPipe(), c.value) << c.text;
        EXPECT_EQ(view.Form().editViPipe->text(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(answers.Messages().size(), seen + (c.text[0] == 'a' ? 1 : 0)) << c.text;
    }
    EXPECT_TRUE(answers.Messages().last().startsWith(refused("Vi Pipe", "abc")));
    CaptureOnce();
    // The pipe from the last accepted edit is the one that goes out to the board.
    EXPECT_EQ(stream->Requests().last().pipe, 4u);
}

TEST_F(StreamView, RefreshAvgDataNeedsData)
{
    // Nothing has been captured, so there are no samples to average.
    Click(view.Form().btnRefreshAvgData);
    EXPECT_EQ(answers.Messages(), QStringList{"Error: Please get the gyro and acc data first."});
}

TEST_F(StreamView, DestroyingARunningViewStopsTheStream)
{
    // A view of its own, as the fixture's member can't be destroyed within the test. It needs the
    // clock and the counter set up by hand, in the same order as in the fixture.
    auto running = std::make_unique<TbxDISStream>();
    running->SetClock(clock);
    running->InitView();
    QObject::connect(&running->Agent(), &TbxSTREAMAgent::TbxStreamCaptureEnd, running.get(),
                     [this](CapRawSavelocE, CaptureResultE) { ++captureEnds; });
    ASSERT_TRUE(Start(*running));
    ASSERT_TRUE(WaitCaptures(1));
    // Destroys the view while its loop still runs, without a click on stop.
    running.reset();
    // The board takes the command on its own side, so its count is waited for and not read at
    // once.
    EXPECT_TRUE(WaitUntil([this]() { return stream->Stops() == 1; }));
}

TEST_F(StreamView, BadBlocksFromTheBoardKeepWhatIsWhole)
{
    EmulatorSensorSamples whole;
    for (int i = 0; i < 4; ++i) {
        whole.x.push_back(i);
        whole.y.push_back(2 * i);
        whole.z.push_back(3 * i);
        whole.temperature.push_back(25);
        // The stamps are 100, 200, 300, 50. The step back must be logged, but it doesn't cost the
        // samples.
        whole.pts.push_back(i == 3 ? 50 : 100 * quint64(i + 1)); // the last stamp goes back
    }
    const QByteArray block = EmulatorSensorBlocks::Block(whole);
    // A count of 2^32 - 1 followed by 40 bytes, which is room for one sample of 24 bytes.
    QByteArray hugeN(4, '\xff');
    hugeN += QByteArray(40, '\0');
    stream->SetMaker([block, hugeN](const EmulatorSensorStream::Request &, quint32) {
        // Gyroscope: a whole block, then one cut short; accelerometer: a block claiming 2^32 - 1 samples.
        return QList<QByteArray>{block + block.left(block.size() - 5), block + hugeN};
    });
    CaptureOnce();
    // Of the gyroscope's second block 95 of 100 bytes arrive. It is left out as a whole, and its
    // first samples, though complete, are not added.
    EXPECT_EQ(view.Original(0).x, whole.x);
    EXPECT_EQ(view.Original(1).x, whole.x);
    EXPECT_EQ(view.Form().gyroCumNum->text(), QStringLiteral("4"));
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("The pts is not increase!\n")));
    EXPECT_TRUE(answers.Messages().isEmpty());
}
