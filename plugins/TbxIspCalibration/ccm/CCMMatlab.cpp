#include "ccm/CCMMatlab.h"

CCMMatlab::CCMMatlab()
    : QObject(nullptr)
{
}

CCMMatlab::~CCMMatlab() = default;

QString CCMMatlab::GetErrorText() const
{
    return m_errorText;
}
