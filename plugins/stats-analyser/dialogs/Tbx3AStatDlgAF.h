#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace TUNEBENCH {

// The AF statistics window: the six metrics of the selected AF zone, the statistics source (four
// front-end virtual channels or the back end), the metric the zone view prints, and the export.
class Tbx3AStatDlgAF : public QWidget
{
    Q_OBJECT

public:
    explicit Tbx3AStatDlgAF(QWidget *parent = nullptr);
    ~Tbx3AStatDlgAF() override;

    void Init();
    void Refresh(bool captured);
    bool HasData() const { return m_hasData; }

signals:
    void Msg3AChange();

public slots:
    void OnCbnSelChangeComboEnd(int index);
    void OnCbnSelChangeComboItem(int index);
    void OnClickStatExport();

private:
    void SetupUi();

    bool m_hasData = false;
    QLabel *m_label = nullptr;
    QComboBox *m_cbEnd = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_cbItem = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_btnExport = nullptr;
};

} // namespace TUNEBENCH
