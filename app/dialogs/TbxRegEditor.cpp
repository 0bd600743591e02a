/*
 * Edits one 32-bit register word in several views at once: hexadecimal text, a check box per bit
 * and a bit field between two sliders. The text of editVal is the hub: code that changes the word
 * sets that text, and its textChanged slot stores value and refreshes the boxes and the field.
 * Reads and writes go to the communicator as two reused requests, whose state signals bring the
 * result back. After a change of the sliders or the sign box, ComputeRange must run before
 * RefreshField, which uses fieldMin.
 */
#include "dialogs/TbxRegEditor.h"

#include "ui_TbxRegEditor.h"

#include "dialogs/TbxRequestRelease.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/TbxDebugManager.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"

#include "boundscheck.h"

#include <QIntValidator>
#include <QtEndian>

#include <limits>

namespace {

constexpr int kHighestBit = 31;
constexpr int kRepeatDelayMs = 300;
constexpr int kRepeatIntervalMs = 50;

// The low n bits set (n from 0 to 32).
quint64 LowBits(int n)
{
    // The shift is made in 64 bits, so n = 32 is defined and gives 0xFFFFFFFF; n = 3 gives 7 and n
    // = 0 gives 0.
    return (quint64(1) << n) - 1;
}

constexpr quint32 kWordMax = std::numeric_limits<quint32>::max();

// The address is hexadecimal after "0x", else decimal; the value hexadecimal with an optional "0x".
constexpr TbxFiniteNumber::Base kAddressBase = TbxFiniteNumber::PREFIXED;
// So "100" means 100 in the address field but 256 in the value field; the text HexText writes
// reads back in both.
constexpr TbxFiniteNumber::Base kValueBase = TbxFiniteNumber::HEXADECIMAL;

// A whole number typed into a field, else a warning naming the field; the caller shows the
// field's value again.
bool ReadTyped(const QString &text, const char *field, qint64 min, qint64 max, qint64 &value)
{
    if (TbxFiniteNumber::ReadWhole(text, min, max, value))
        return true;
    TbxMessageBox::Warning(QStringLiteral("Warning"),
                           QStringLiteral("%1: \"%2\" is not a whole number.").arg(QLatin1String(field), text));
    return false;
}

// As ReadTyped for a 32-bit word of base.
void WarnUnlessWord(const QString &text, const char *field, TbxFiniteNumber::Base base)
{
    quint32 word = 0;
    QString error;
    if (!TbxFiniteNumber::ReadUIntIn(text, 0, kWordMax, {QLatin1String(field)}, word, error, base))
        TbxMessageBox::Warning(QStringLiteral("Warning"), error);
}

} // namespace

TbxRegEditor::TbxRegEditor(QWidget *parent)
    : QWidget(parent)
    , readRequest(new CommRequest(CommRequest::TYPE_READ, this, false, true))
    , writeRequest(new CommRequest(CommRequest::TYPE_WRITE, this, false, true))
    , ui(new Ui::TbxRegEditor)
{
    readRequest->SetCmdCode(TbxProtocol::CMD_READ_ITEM);
    readRequest->SetDescription(QStringLiteral("TbxTuner"));
    writeRequest->SetCmdCode(TbxProtocol::CMD_WRITE_ITEM);
    writeRequest->SetDescription(QStringLiteral("TbxTuner"));

    ui->setupUi(this);
    // A box the form does not have stays null, so each loop over bits tests for that.
    for (int bit = 0; bit <= kHighestBit; ++bit)
        bits[bit] = findChild<QCheckBox *>(QStringLiteral("regVal%1").arg(bit));

    ui->editAddr->setText(HexText(address));
    ui->editVal->setText(HexText(value));
    ui->editLsb->setText(QStringLiteral("0"));
    ui->editMsb->setText(QStringLiteral("0"));
    ui->editLsb->setValidator(new QIntValidator(0, kHighestBit, ui->editLsb));
    ui->editMsb->setValidator(new QIntValidator(0, kHighestBit, ui->editMsb));
    ui->sliderLsb->setRange(0, kHighestBit);
    ui->sliderMsb->setRange(0, kHighestBit);
    ui->sliderLsb->setValue(0);
    ui->sliderMsb->setValue(0);
    for (QPushButton *button : {ui->btnUp, ui->btnDown}) {
        // A held button emits released() at each repeat, so after 300 ms it steps the field and
        // asks for a write every 50 ms.
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(kRepeatIntervalMs);
    }
    ui->rbPhy->setChecked(true);
    ui->rbVir->setChecked(false);
    ComputeRange();

    for (QCheckBox *box : bits) {
        // clicked() comes from the user and not from setChecked, so RefreshBits can tick the boxes
        // without starting a write.
        if (box)
            connect(box, SIGNAL(clicked()), this, SLOT(OnButtonBitsDown()));
    }
    // textChanged also fires for setText, which is how the code below updates address and value.
    connect(ui->editAddr, SIGNAL(textChanged(QString)), this, SLOT(OnEnChangeEditRegEditorAddress(QString)));
    connect(ui->editVal, SIGNAL(textChanged(QString)), this, SLOT(OnEnChangeEditRegEditorValue(QString)));
    connect(ui->editAddr, SIGNAL(editingFinished()), this, SLOT(OnEndEditRegEditorAddress()));
    connect(ui->editVal, SIGNAL(editingFinished()), this, SLOT(OnEndRegEditorValue()));
    connect(ui->btnRead, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegEditorRead()));
    connect(ui->btnWrite, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegEditorWrite()));
    connect(readRequest, SIGNAL(requestStateChanged()), this, SLOT(OnTbxCommReadEnd()));
    connect(writeRequest, SIGNAL(requestStateChanged()), this, SLOT(OnTbxCommWriteEnd()));
    connect(ui->sliderLsb, SIGNAL(valueChanged(int)), this, SLOT(OnLsbSliderMove(int)));
    connect(ui->sliderMsb, SIGNAL(valueChanged(int)), this, SLOT(OnMsbSliderMove(int)));
    connect(ui->cbSigned, SIGNAL(clicked()), this, SLOT(OnSetSigned()));
    connect(ui->editValue, SIGNAL(editingFinished()), this, SLOT(OnValueChanged()));
    connect(ui->btnUp, SIGNAL(released()), this, SLOT(OnValueUp()));
    connect(ui->btnDown, SIGNAL(released()), this, SLOT(OnValueDown()));
    connect(ui->editLsb, SIGNAL(editingFinished()), this, SLOT(OnEditLsbFinish()));
    connect(ui->editMsb, SIGNAL(editingFinished()), this, SLOT(OnEditMsbFinish()));
    connect(ui->btnUpAddr, SIGNAL(released()), this, SLOT(OnBtnAddrUp()));
    connect(ui->btnDownAddr, SIGNAL(released()), this, SLOT(OnBtnAddrDown()));
    connect(ui->btnUpVal, SIGNAL(released()), this, SLOT(OnBtnValUp()));
    connect(ui->btnDownVal, SIGNAL(released()), this, SLOT(OnBtnValDown()));
}

TbxRegEditor::~TbxRegEditor()
{
    TbxRequestRelease::Release(readRequest);
    TbxRequestRelease::Release(writeRequest);
    delete ui;
}

void TbxRegEditor::showEvent(QShowEvent *event)
{
    // The bit numbers and the fields' texts get the width they need at the fonts they are shown
    // with, once the bar has its size.
    TbxFormFit::WidenToTexts(*this);
    QWidget::showEvent(event);
}

QString TbxRegEditor::HexText(quint32 number)
{
    return QString::asprintf("0x%.8X", number);
}

// While a text is typed, the last one that reads stays the address or value; leaving a field
// whose text does not read warns and shows that one again.
void TbxRegEditor::OnEnChangeEditRegEditorAddress(QString text)
{
    TbxFiniteNumber::ReadUInt(text, 0, kWordMax, address, kAddressBase);
}

void TbxRegEditor::OnEnChangeEditRegEditorValue(QString text)
{
    TbxFiniteNumber::ReadUInt(text, 0, kWordMax, value, kValueBase);
    // Both run even when the text did not read, and then show the last value that did.
    RefreshBits();
    RefreshField();
}

void TbxRegEditor::OnEndEditRegEditorAddress()
{
    WarnUnlessWord(ui->editAddr->text(), "Address", kAddressBase);
    ui->editAddr->setText(HexText(address));
}

void TbxRegEditor::OnEndRegEditorValue()
{
    WarnUnlessWord(ui->editVal->text(), "Value", kValueBase);
    ui->editVal->setText(HexText(value));
}

void TbxRegEditor::OnBtnAddrUp()
{
    // Unsigned arithmetic wraps from 0xFFFFFFFF to 0. Steps are single bytes, so a transfer asked
    // for between multiples of 4 is refused by CheckAlignment.
    ui->editAddr->setText(HexText(address + 1));
}

void TbxRegEditor::OnBtnAddrDown()
{
    ui->editAddr->setText(HexText(address - 1));
}

void TbxRegEditor::OnBtnValUp()
{
    // Only the shown word changes here; unlike OnValueUp, no write follows.
    ui->editVal->setText(HexText(value + 1));
}

void TbxRegEditor::OnBtnValDown()
{
    ui->editVal->setText(HexText(value - 1));
}

void TbxRegEditor::OnButtonBitsDown()
{
    // The word is put together from the boxes alone: boxes 0 and 4 ticked give 0x00000011.
    quint32 rebuilt = 0;
    for (int bit = 0; bit <= kHighestBit; ++bit) {
        if (bits[bit] && bits[bit]->isChecked())
            rebuilt |= quint32(1) << bit;
    }
    // This stores the new word in value, which the write below sends, so it comes first.
    ui->editVal->setText(HexText(rebuilt));
    RefreshField();
    OnBnClickedButtonRegEditorWrite();
}

bool TbxRegEditor::CheckAlignment() const
{
    if ((address & 3u) == 0)
        return true;
    TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("The address must be 4 bytes aligned."));
    return false;
}

void TbxRegEditor::PrepareRequest(CommRequest *request) const
{
    request->SetAddressType(ui->rbVir->isChecked() ? 1 : 0);
    request->SetAddress(address);
    request->SetPktType(TbxDebugManager::getInstance()->GetDevicePlatform() == TbxProtocol::PLATFORM_SERIAL ? CommRequest::PKT_SERIAL
                                                                                 : CommRequest::PKT_SINGLE);
    // The request covers bits 0 to 31, the whole word, whatever field the sliders mark. The two
    // limits go in little-endian order, 4 bytes each, at offsets 0 and 4.
    const quint32 lowBit = qToLittleEndian<quint32>(0);
    const quint32 highBit = qToLittleEndian<quint32>(kHighestBit);
    request->SetParameter(0, &lowBit, sizeof(lowBit));
    request->SetParameter(4, &highBit, sizeof(highBit));
}

void TbxRegEditor::EnableTransferWidgets(bool enable)
{
    // Keeps typing, bit clicks and the transfer buttons off while a request runs; both end slots
    // turn them on again. The sliders and step buttons stay usable.
    ui->editVal->setEnabled(enable);
    ui->editAddr->setEnabled(enable);
    ui->btnRead->setEnabled(enable);
    ui->btnWrite->setEnabled(enable);
    for (QCheckBox *box : bits) {
        if (box)
            box->setEnabled(enable);
    }
}

void TbxRegEditor::OnBnClickedButtonRegEditorRead()
{
    if (!CheckAlignment())
        return;
    Communicator *comm = Communicator::GetInstance();
    if (comm->GetState() != Communicator::STATE_CONNECTED)
        return;
    readRequest->SetValidateLength(4);
    PrepareRequest(readRequest);
    // A refused request (a serial line busy with another transfer) is a failure too.
    if (comm->AddRequest(readRequest))
        EnableTransferWidgets(false);
    else
        ShowFailure(readRequest);
}

void TbxRegEditor::OnBnClickedButtonRegEditorWrite()
{
    Communicator *comm = Communicator::GetInstance();
    // Without a connection, a bit click or field step ends here silently, after it has changed the
    // shown word.
    if (comm->GetState() != Communicator::STATE_CONNECTED)
        return;
    if (!CheckAlignment())
        return;
    // The request and its buffer are reused, so they are left alone until idle again; a repeated
    // step in between changes the field but queues nothing.
    if (writeRequest->GetState() != CommRequest::STATE_IDLE)
        return;
    if (!writeRequest->SetSendLength(4))
        return;
    // The low byte goes first: 0x11223344 is sent as 44 33 22 11.
    const quint32 bytes = qToLittleEndian<quint32>(value);
    if (memcpy_s(writeRequest->GetSendBuffer(), writeRequest->GetSendLength(), &bytes, sizeof(bytes)) != 0)
        return;
    PrepareRequest(writeRequest);
    // A refused request (a serial line busy with another transfer) is a failure too.
    if (comm->AddRequest(writeRequest))
        EnableTransferWidgets(false);
    else
        ShowFailure(writeRequest);
}

void TbxRegEditor::ShowFailure(CommRequest *request)
{
    // Names the request's own address, as the address field can be stepped while the transfer
    // runs.
    TbxMessageBox::Error(QStringLiteral("Error"),
                         QString::asprintf("Failed to operate on register: 0x%.8X.", request->GetAddress()));
}

void TbxRegEditor::OnTbxCommReadEnd()
{
    // Done first, so that the widgets come back on each path out of this slot.
    EnableTransferWidgets(true);
    // A failed read may have left a partial or unchecked package: the value is kept.
    if (readRequest->GetLastResult() != CommRequest::RESULT_SUCCESS) {
        ShowFailure(readRequest);
        return;
    }
    OrbBuffer<unsigned char> *package = readRequest->GetRecvPackage(0);
    // A success with fewer than 4 bytes counts as a failure, because the copy below takes 4 bytes
    // from the package.
    if (!package || !package->data || package->count < 4) {
        ShowFailure(readRequest);
        return;
    }
    quint32 bytes = 0;
    if (memcpy_s(&bytes, sizeof(bytes), package->data, sizeof(bytes)) != 0) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("An exception occurred[CMemUtils::SafeMemCpy_s]"));
        return;
    }
    // The text change stores the word and refreshes the boxes. setText is silent when the text is
    // the same, so the field is refreshed separately.
    ui->editVal->setText(HexText(qFromLittleEndian<quint32>(bytes)));
    RefreshField();
}

void TbxRegEditor::OnTbxCommWriteEnd()
{
    EnableTransferWidgets(true);
    if (writeRequest->GetLastResult() != CommRequest::RESULT_SUCCESS)
        ShowFailure(writeRequest);
}

void TbxRegEditor::RefreshBits()
{
    for (int bit = 0; bit <= kHighestBit; ++bit) {
        if (bits[bit])
            bits[bit]->setChecked((value >> bit) & 1u);
    }
}

void TbxRegEditor::ComputeRange()
{
    // The width is one less than the number of bits. For LSB 4 and MSB 7 it is 3: signed -8 to 7,
    // unsigned 0 to 15. A single signed bit gives -1 to 0.
    const int width = ui->sliderMsb->value() - ui->sliderLsb->value();
    if (ui->cbSigned->isChecked()) {
        fieldMin = qint32(-(qint64(1) << width));
        fieldMax = qint32((qint64(1) << width) - 1);
    } else {
        fieldMin = 0;
        // For all 32 bits the cast turns the maximum 0xFFFFFFFF into -1; StepField casts it back
        // to quint32 and gets 4294967295.
        fieldMax = qint32(quint32(LowBits(width + 1)));
    }
}

void TbxRegEditor::RefreshField()
{
    const int lsb = ui->sliderLsb->value();
    const int msb = ui->sliderMsb->value();
    const int width = msb - lsb;
    if (!ui->cbSigned->isChecked()) {
        ui->editValue->setText(QString::number((quint64(value) >> lsb) & LowBits(width + 1)));
        return;
    }
    // The sign bit is read apart from the bits below it. Bits 4 to 7 of 0xA0 have magnitude 2 and
    // bit 7 set, so the field is 2 - 8 = -6; unsigned it is 10.
    const qint64 magnitude = qint64((quint64(value) >> lsb) & LowBits(width));
    const bool negative = (value >> msb) & 1u;
    ui->editValue->setText(QString::number(negative ? magnitude + fieldMin : magnitude));
}

void TbxRegEditor::ApplyField(qint64 field)
{
    const int lsb = ui->sliderLsb->value();
    const int msb = ui->sliderMsb->value();
    const int width = msb - lsb;
    quint64 updated = value;
    if (!ui->cbSigned->isChecked()) {
        // Only the field's bits are replaced: 10 put into bits 4 to 7 of 0x12345678 gives
        // 0x123456A8.
        const quint64 mask = LowBits(width + 1);
        updated = (updated & ~(mask << lsb)) | ((quint64(field) & mask) << lsb);
    } else {
        const quint64 mask = LowBits(width);
        const quint64 sign = quint64(1) << msb;
        // Reverses RefreshField: for -6 with fieldMin -8 the magnitude is 2, and the sign bit is
        // set separately, which gives the same 0xA in the four bits.
        const quint64 magnitude = quint64(field >= 0 ? field : field - fieldMin) & mask;
        updated = (updated & ~((mask << lsb) | sign)) | (magnitude << lsb) | (field < 0 ? sign : 0);
    }
    ui->editVal->setText(HexText(quint32(updated)));
}

bool TbxRegEditor::StepField(int step)
{
    const QString text = ui->editValue->text();
    qint64 field = 0;
    if (ui->cbSigned->isChecked()) {
        if (!ReadTyped(text, "Field value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), field)) {
            RefreshField();
            return false;
        }
        field += step;
        // Both ends wrap: in the range -8 to 7, a step up from 7 gives -8. A typed number outside
        // the range wraps too, so 100 becomes -8.
        if (field < fieldMin)
            field = fieldMax;
        else if (field > fieldMax)
            field = fieldMin;
    } else {
        // Read wide, so that a typed negative number counts as below the range; bounded
        // well outside the 32-bit range so that adding the step cannot overflow.
        qint64 typed = 0;
        if (!ReadTyped(text, "Field value", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), typed)) {
            RefreshField();
            return false;
        }
        field = qBound(-(qint64(1) << 33), typed, qint64(1) << 33) + step;
        const qint64 highest = qint64(quint32(fieldMax));
        if (field < 0)
            field = highest;
        else if (field > highest)
            field = 0;
    }
    ui->editValue->setText(QString::number(field));
    // value must be up to date before true is returned, as OnValueUp and OnValueDown write it to
    // the device next.
    ApplyField(field);
    return true;
}

void TbxRegEditor::OnValueChanged()
{
    // A step of 0 checks and applies the typed number; nothing is written to the device.
    StepField(0);
}

void TbxRegEditor::OnValueUp()
{
    if (StepField(1))
        OnBnClickedButtonRegEditorWrite();
}

void TbxRegEditor::OnValueDown()
{
    if (StepField(-1))
        OnBnClickedButtonRegEditorWrite();
}

void TbxRegEditor::OnLsbSliderMove(int position)
{
    ui->editLsb->setText(QString::number(position));
    // LSB must not pass MSB, or the width would turn negative. Moving LSB to 9 with MSB at 7 takes
    // MSB to 9; its slot then finds LSB equal and moves nothing back.
    if (ui->sliderMsb->value() < position)
        ui->sliderMsb->setValue(position);
    ComputeRange();
    RefreshField();
}

void TbxRegEditor::OnMsbSliderMove(int position)
{
    ui->editMsb->setText(QString::number(position));
    // The mirror case: MSB moved to 2 with LSB at 5 pulls LSB down to 2.
    if (ui->sliderLsb->value() > position)
        ui->sliderLsb->setValue(position);
    ComputeRange();
    RefreshField();
}

void TbxRegEditor::OnEditLsbFinish()
{
    qint64 lsb = 0;
    if (ReadTyped(ui->editLsb->text(), "LSB", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), lsb))
        ui->sliderLsb->setValue(int(lsb));
    // The text is taken from the slider, so a number it refused or limited is replaced by the
    // position in force.
    ui->editLsb->setText(QString::number(ui->sliderLsb->value()));
}

void TbxRegEditor::OnEditMsbFinish()
{
    qint64 msb = 0;
    if (ReadTyped(ui->editMsb->text(), "MSB", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), msb))
        ui->sliderMsb->setValue(int(msb));
    ui->editMsb->setText(QString::number(ui->sliderMsb->value()));
}

void TbxRegEditor::OnSetSigned()
{
    // The word stays as it is; only its reading changes, for example from 10 to -6 in a four-bit
    // field.
    ComputeRange();
    RefreshField();
}
