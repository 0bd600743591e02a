#pragma once

#include <QJsonDocument>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// Makes the agent hold a frame of these samples (row by row) as a file of that description would.
bool HoldFrame(int width, int height, unsigned bits, unsigned bayer, const std::vector<quint16> &samples);
// Writes samples as a headerless file: one byte a sample at 8 bits, else little-endian words.
bool WriteSamples(const QString &path, const std::vector<quint16> &samples, unsigned bits);
// Runs the numpy script of region statistics with the arguments; a null document when it fails.
QJsonDocument RunFrameStats(const QStringList &arguments);

// A left-button drag over a widget.
void DragLeft(QWidget &widget, QPoint from, QPoint to);
void MoveMouse(QWidget &widget, QPoint to, Qt::MouseButtons buttons);
