#pragma once

class QGridLayout;
class QWidget;

// The frame the one-item selector forms share: at most 320x30, at least 140x30, Arial,
// and a grid with 4-pixel margins that the caller fills. Names top when it has no name yet.
QGridLayout *SetUpEditorForm(QWidget *top, const char *objectName);
