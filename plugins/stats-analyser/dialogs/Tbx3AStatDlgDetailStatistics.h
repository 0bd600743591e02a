#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace TUNEBENCH {

// The detail statistics window of one detail mode (3 detail AE, 4 detail AWB): one value per
// channel of the selected detail zone, the value the zone view prints, and the export.
class Tbx3AStatDlgDetailStatistics : public QWidget
{
    Q_OBJECT

public:
    explicit Tbx3AStatDlgDetailStatistics(QWidget *parent = nullptr);
    ~Tbx3AStatDlgDetailStatistics() override;

    void SetTitle(const QString &name);
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void Init(const QStringList &valueNames);
    void Refresh(bool captured);
    bool HasData() const { return m_hasData; }

signals:
    void Msg3AChange();

public slots:
    void OnCbnSelChangeComboItem(int index);
    void OnClickStatExport();

private:
    void SetupUi();

    bool m_hasData = false;
    QTableWidget *m_table = nullptr;
    QLabel *m_labelSelectItem = nullptr;
    QComboBox *m_cbItem = nullptr;
    QPushButton *m_btnExport = nullptr;
    int m_mode = -1;
    QString m_name;
};

} // namespace TUNEBENCH
