#pragma once

#include <QString>

// A widget that draws no background image: stated as such, so that no image is looked up.
static const QString TBX_STYLE_NO_BACKGROUND_IMAGE = QStringLiteral("background-image: none;");
