#include "clut/CLUTCalibAlgorithm.h"

CLUTCalibAlgorithm::CLUTCalibAlgorithm() = default;

CLUTCalibAlgorithm::~CLUTCalibAlgorithm() = default;
