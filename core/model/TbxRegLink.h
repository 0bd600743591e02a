#pragma once

#include "TbxCoreExport.h"
#include "model/TbxNotify.h"

#include <QString>
#include <vector>

class TbxRegItem;
class TbxXmlLink;

// A run-time link: when the publisher item changes and the condition holds, the action adjusts
// an item, switches it, or writes register groups to the board.
class TBXCORE_EXPORT TbxRegLink : public TbxNotify
{
    Q_OBJECT

public:
    enum Condition : quint32 {
        CONDITION_ANY = 0,
        CONDITION_CHANGE = 1,
        CONDITION_LESS_THAN = 2,
        CONDITION_LESS_THAN_EQUAL = 3,
        CONDITION_EQUAL = 4,
        CONDITION_GREATE_THAN_EQUAL = 5,
        CONDITION_GREATE_THAN = 6,
        CONDITION_NONE = 7,
    };

    enum Action : quint32 {
        ACTION_HIDE = 0,
        ACTION_RANGE_LESS_THAN = 1,
        ACTION_RANGE_LESS_THAN_EQUAL = 2,
        ACTION_RANGE_GREATE_THAN_EQUAL = 3,
        ACTION_RANGE_GREATE_THAN = 4,
        ACTION_ENABLE = 5,
        ACTION_DISENABLE = 6,
        ACTION_AE_ROUTE = 7,
        ACTION_DP_STATIC_COUNTMAX = 8,
        ACTION_VENCEX_ROI_QP = 9,
        ACTION_ALIGN = 10,
        ACTION_CENTER_COOR = 11,
        ACTION_FPN_FRAMENUM = 12,
        ACTION_FISHEYE_MOUNT_VIEW = 13,
        ACTION_SHADING_LUT_GRIDWIDTH = 14,
        ACTION_VAL_CHANGE_EQUAL = 15,
        ACTION_GREATE_THAN_EQUAL = 16,
        ACTION_MXMABW_VAL_CHANGE_EQUAL = 17,
        ACTION_WRITE = 18,
        ACTION_NONE = 19,
    };

    TbxRegLink();
    ~TbxRegLink() override;

    bool FromLink(TbxXmlLink &link);
    bool FromLinkPublisher(TbxXmlLink &link);
    bool FromLinkCondition(TbxXmlLink &link);
    TbxRegItem *GetLinkerItems(const QString &path);
    bool GetLinerNumbers(std::vector<TbxRegItem *> &items, const QString &path);
    static quint32 GetCondition(const QString &word);
    static quint32 GetAction(const QString &word);

    bool CalConditon();
    bool DoAction();
    bool DoAction1(int index);

    void LessThanAction();
    void LessThanEqualAction();
    void GrateThanAction();
    void GrateThanEqualAction();
    void EnableAction();
    void DisEnableAction();
    void DoAERouteAction();
    void DefectPixelStaticCountMaxAtcion();
    void VencEXROIAttrQpAtcion();
    void VencExROIAttrAlignAtcion();
    void DoCenterCoorAction();
    void FPNCalibrateNumberAtcion();
    void FishEyeMountViewAction(int index);
    void ShadingLutGridWidthAction();
    void OneValChangeOtherEqual(int index);
    void OneValChangeOtherGreateThanEqual(int index);
    void THREEDNRmXmabwValChange(int index);
    void DoWrite();
    bool CheckTHREEDNRmXmabwVal(int index) const;

    const QString &GetLastError() const { return m_lastError; }
    TbxRegItem *GetPublisherItem() const { return m_publisher; }
    TbxRegItem *GetSubscriberItem() const { return m_subscriber; }
    const std::vector<TbxRegItem *> &GetPublishers() const { return m_publishers; }
    const std::vector<TbxRegItem *> &GetSubscribers() const { return m_subscribers; }
    quint32 GetConditionCode() const { return m_condition; }
    quint32 GetActionCode() const { return m_action; }
    int GetParamCount() const;
    // n of the list form: the third of exactly three parameters as a decimal integer, else 0.
    int GetListCount() const;

private:
    Q_DISABLE_COPY(TbxRegLink)

    QString Param(int index) const;
    // The whole number of a parameter within min..max; false, with the error logged, for a text
    // that is none.
    bool WholeParam(int index, qint64 min, qint64 max, qint64 &value) const;
    // A finite real parameter; false for a text that is none.
    bool RealParam(int index, double &value) const;
    // Refuses a link whose condition or action needs an item or parameter it does not have.
    bool CheckNeeds();
    // Refuses a link whose action reads a parameter that is not a number, naming it, the link and
    // where the table holds it.
    bool CheckNumberParams(const TbxXmlLink &link);
    bool CheckNumberParam(const TbxXmlLink &link, int index, bool whole);
    // The list count n of a path with the list marker is a whole number.
    bool CheckListCount(const TbxXmlLink &link, const QString &path);
    static void Commit(TbxRegItem &item);

    const std::vector<QString> *m_params = nullptr;
    QString m_lastError;
    std::vector<TbxRegItem *> m_publishers;
    std::vector<TbxRegItem *> m_subscribers;
    TbxRegItem *m_publisher = nullptr;
    TbxRegItem *m_subscriber = nullptr;
    quint32 m_condition = CONDITION_NONE;
    quint32 m_action = ACTION_NONE;
};
