#pragma once

namespace Korvel {

// Sets a flag to a value for the lifetime of the object and puts back the
// value it found, however the scope is left, so stretches can nest.
class RestoringFlag
{
public:
    RestoringFlag(bool& flag, bool value) : m_flag(flag), m_previous(flag) { m_flag = value; }
    ~RestoringFlag() { m_flag = m_previous; }
    RestoringFlag(const RestoringFlag&) = delete;
    RestoringFlag& operator=(const RestoringFlag&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace Korvel
