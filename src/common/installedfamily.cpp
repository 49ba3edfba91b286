/*
 * Looks up font families by scanning QFontDatabase::families() with a case-insensitive comparison.
 * IsFontInstalled reports whether a name is there. InstalledFamily returns the database's own
 * spelling, or the family QFontInfo resolves the font to.
 */
#include "installedfamily.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace {
qsizetype indexOf(const QStringList &families, const QString &family)
{
    for (qsizetype i = 0; i < families.size(); ++i)
        if (families.at(i).compare(family, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

bool IsFontInstalled(const QString &family)
{
    // An empty family is reported as not installed without scanning.
    return !family.isEmpty() && indexOf(QFontDatabase::families(), family) >= 0;
}

QString InstalledFamily(const QFont &font)
{
    const QStringList families = QFontDatabase::families();
    const qsizetype index = indexOf(families, font.family());
    return index >= 0 ? families.at(index) : QFontInfo(font).family();
}
