#include "xml/TbxXmlLiveValues.h"

TbxXmlLiveValues::~TbxXmlLiveValues() = default;
