/*
 * Stores a length in inches and converts each read and each unit setter through ConvertValue.
 * Every setter ends in SetAsInches, which notifies the optional callback only when the converted
 * value differs exactly from the stored one.
 */
#include "tpgvalue.h"

TPgValue::TPgValue(ChangeCallback onChange)
    : m_onChange(std::move(onChange))
{
}

TPgValue::TPgValue(TPgMeasurement unit, double x)
    : m_inches(ConvertValue(unit, pgInches, x))
{
}

void TPgValue::SetAsInches(double inches)
{
    if (inches == m_inches) return;
    m_inches = inches;
    changed();
}

double TPgValue::AsMillimeters() const
{
    return ConvertValue(pgInches, pgMillimeters, m_inches);
}

void TPgValue::SetAsMillimeters(double mm)
{
    SetAsInches(ConvertValue(pgMillimeters, pgInches, mm));
}

// Rounds half to even. For example, 1/288 in is exactly 5 twips.
int TPgValue::AsTwips() const
{
    return pgRound(ConvertValue(pgInches, pgTwips, m_inches));
}

void TPgValue::SetAsTwips(int twips)
{
    SetAsInches(ConvertValue(pgTwips, pgInches, twips));
}

int TPgValue::AsPixels(int ppi) const
{
    // The multiplication is direct, not through ConvertValue. For example, 1.5 in at 600 ppi gives
    // 900.
    return pgRound(m_inches * ppi);
}

double TPgValue::AsUnit(TPgMeasurement unit) const
{
    return ConvertValue(pgInches, unit, m_inches);
}

void TPgValue::SetAsUnit(TPgMeasurement unit, double x)
{
    SetAsInches(ConvertValue(unit, pgInches, x));
}

void TPgValue::Assign(const TPgValue &other)
{
    // There is no equality check here, so owners hear of every Assign.
    m_inches = other.m_inches;
    changed();
}

void TPgValue::changed()
{
    if (m_onChange) m_onChange();
}
