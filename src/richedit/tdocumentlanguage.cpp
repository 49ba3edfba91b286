/*
 * Stores a language identifier on a QTextDocument as a dynamic property, reads it back, and maps
 * known identifiers to locale names through a fixed table. of() and set() share only the property
 * name, so whatever set() stores is what of() returns.
 */
#include "tdocumentlanguage.h"

#include <QHash>
#include <QTextDocument>
#include <QVariant>

namespace {
// A dynamic property: QTextDocument has no slot of its own for the language.
constexpr char PropertyName[] = "tessaryLanguage";
} // namespace

int TDocumentLanguage::of(const QTextDocument &document)
{
    // A document that never had the property returns an invalid QVariant, and its toInt() gives 0,
    // which is the "named none" value.
    return document.property(PropertyName).toInt();
}

void TDocumentLanguage::set(QTextDocument &document, int lcid)
{
    // For zero or negative lcid an invalid QVariant is stored, which removes the dynamic property,
    // so of() reads 0 again rather than a negative number.
    document.setProperty(PropertyName, lcid > 0 ? QVariant(lcid) : QVariant());
}

// Looks lcid up in a static table built on first call; only the identifiers listed there are
// known, and two of them (1034 and 3082) give the same name "es_ES".
QString TDocumentLanguage::localeName(int lcid)
{
    // The languages Hunspell dictionaries commonly exist for.
    static const QHash<int, QString> names {
        { 1025, QStringLiteral("ar") },
        { 1026, QStringLiteral("bg_BG") },
        { 1027, QStringLiteral("ca_ES") },
        { 1029, QStringLiteral("cs_CZ") },
        { 1030, QStringLiteral("da_DK") },
        { 1031, QStringLiteral("de_DE") },
        { 1032, QStringLiteral("el_GR") },
        { 1033, QStringLiteral("en_US") },
        { 1034, QStringLiteral("es_ES") },
        { 1035, QStringLiteral("fi_FI") },
        { 1036, QStringLiteral("fr_FR") },
        { 1037, QStringLiteral("he_IL") },
        { 1038, QStringLiteral("hu_HU") },
        { 1039, QStringLiteral("is_IS") },
        { 1040, QStringLiteral("it_IT") },
        { 1043, QStringLiteral("nl_NL") },
        { 1044, QStringLiteral("nb_NO") },
        { 1045, QStringLiteral("pl_PL") },
        { 1046, QStringLiteral("pt_BR") },
        { 1048, QStringLiteral("ro_RO") },
        { 1049, QStringLiteral("ru_RU") },
        { 1050, QStringLiteral("hr_HR") },
        { 1051, QStringLiteral("sk_SK") },
        { 1053, QStringLiteral("sv_SE") },
        { 1055, QStringLiteral("tr_TR") },
        { 1058, QStringLiteral("uk_UA") },
        { 1060, QStringLiteral("sl_SI") },
        { 1061, QStringLiteral("et_EE") },
        { 1062, QStringLiteral("lv_LV") },
        { 1063, QStringLiteral("lt_LT") },
        { 2055, QStringLiteral("de_CH") },
        { 2057, QStringLiteral("en_GB") },
        { 2058, QStringLiteral("es_MX") },
        { 2060, QStringLiteral("fr_BE") },
        { 2064, QStringLiteral("it_CH") },
        { 2067, QStringLiteral("nl_BE") },
        { 2068, QStringLiteral("nn_NO") },
        { 2070, QStringLiteral("pt_PT") },
        { 3079, QStringLiteral("de_AT") },
        { 3081, QStringLiteral("en_AU") },
        { 3082, QStringLiteral("es_ES") },
        { 3084, QStringLiteral("fr_CA") },
        { 4105, QStringLiteral("en_CA") },
        { 4108, QStringLiteral("fr_CH") },
        { 5129, QStringLiteral("en_NZ") },
        { 6153, QStringLiteral("en_IE") },
        { 7177, QStringLiteral("en_ZA") },
    };
    // QHash::value returns a default-constructed, empty QString for an identifier not in the
    // table, e.g. 0.
    return names.value(lcid);
}
