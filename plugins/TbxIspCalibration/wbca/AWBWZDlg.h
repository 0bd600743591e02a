#pragma once

#include <QDialog>
#include <QImage>

class AWBCalibUnit;
class AWBWZViewer;
struct AWBWhiteZone;
class QTableWidget;
class QTableWidgetItem;

// The white zone selector of one white balance unit, over the shared preview buffer that
// the page has just filled with the unit's RAW: a dragged rectangle becomes a new zone of the
// unit, measured at once; the table lists the zones and deletes them. Changes go straight
// into the unit.
class AWBWZDlg : public QDialog
{
    Q_OBJECT

public:
    AWBWZDlg(AWBCalibUnit *unit, QWidget *parent = nullptr);
    ~AWBWZDlg() override;

    AWBWZViewer *GetViewer() const { return m_viewer; }
    QTableWidget *GetTable() const { return m_table; }

public slots:
    void OnItemClicked(QTableWidgetItem *item);
    void OnSelectZone();

private:
    void BuildForm();
    void InitDialog();
    void InitTable();
    void AddZoneRow(const AWBWhiteZone &zone);

    AWBCalibUnit *m_unit;
    QImage m_image;
    QTableWidget *m_table = nullptr;
    AWBWZViewer *m_viewer = nullptr;
};
