/*
 * Finds a country's region code from its English name and answers phone questions for that region
 * through the shared phone-number rules. forName() is the gate: it normalises the name, looks it
 * up in a fixed table and gives an object only when the rules are loaded and know the region. The
 * object holds nothing but the region code, so dialCode(), hint() and toE164() each fetch the
 * rules again and use them without a null test.
 */
#include "utils/country_phone.h"

#include "utils/phone_number_rules.h"

#include <QHash>

#include <string>

namespace {

// The service's English country names and their ISO codes.
const QHash<QString, QString>& regionsByName()
{
    // The table is filled by the lambda on the first call and not changed afterwards, so
    // references and iterators into it stay valid for the rest of the process. Keys have to be
    // lower case without outer blanks, because forName() brings its input to that form before the
    // lookup. Each country has one spelling here: "united states" is found, "usa" is not.
    static const QHash<QString, QString> table = [] {
        static const std::pair<const char*, const char*> names[] = {
            {"afghanistan", "AF"},
            {"albania", "AL"},
            {"algeria", "DZ"},
            {"andorra", "AD"},
            {"angola", "AO"},
            {"antigua and barbuda", "AG"},
            {"argentina", "AR"},
            {"armenia", "AM"},
            {"australia", "AU"},
            {"austria", "AT"},
            {"azerbaijan", "AZ"},
            {"bahamas", "BS"},
            {"bahrain", "BH"},
            {"bangladesh", "BD"},
            {"barbados", "BB"},
            {"belarus", "BY"},
            {"belgium", "BE"},
            {"belize", "BZ"},
            {"benin", "BJ"},
            {"bhutan", "BT"},
            {"bolivia", "BO"},
            {"bosnia and herzegovina", "BA"},
            {"botswana", "BW"},
            {"brazil", "BR"},
            {"brunei", "BN"},
            {"bulgaria", "BG"},
            {"burkina faso", "BF"},
            {"burundi", "BI"},
            {"cabo verde", "CV"},
            {"cambodia", "KH"},
            {"cameroon", "CM"},
            {"canada", "CA"},
            {"central african republic", "CF"},
            {"chad", "TD"},
            {"chile", "CL"},
            {"china", "CN"},
            {"colombia", "CO"},
            {"comoros", "KM"},
            {"congo", "CG"},
            {"costa rica", "CR"},
            {"cote d'ivoire", "CI"},
            {"croatia", "HR"},
            {"cuba", "CU"},
            {"cyprus", "CY"},
            {"czechia", "CZ"},
            {"democratic republic of the congo", "CD"},
            {"denmark", "DK"},
            {"djibouti", "DJ"},
            {"dominica", "DM"},
            {"dominican republic", "DO"},
            {"ecuador", "EC"},
            {"egypt", "EG"},
            {"el salvador", "SV"},
            {"equatorial guinea", "GQ"},
            {"eritrea", "ER"},
            {"estonia", "EE"},
            {"eswatini", "SZ"},
            {"ethiopia", "ET"},
            {"fiji", "FJ"},
            {"finland", "FI"},
            {"france", "FR"},
            {"gabon", "GA"},
            {"gambia", "GM"},
            {"georgia", "GE"},
            {"germany", "DE"},
            {"ghana", "GH"},
            {"greece", "GR"},
            {"grenada", "GD"},
            {"guatemala", "GT"},
            {"guinea", "GN"},
            {"guinea-bissau", "GW"},
            {"guyana", "GY"},
            {"haiti", "HT"},
            {"honduras", "HN"},
            {"hungary", "HU"},
            {"iceland", "IS"},
            {"india", "IN"},
            {"indonesia", "ID"},
            {"iran", "IR"},
            {"iraq", "IQ"},
            {"ireland", "IE"},
            {"israel", "IL"},
            {"italy", "IT"},
            {"jamaica", "JM"},
            {"japan", "JP"},
            {"jordan", "JO"},
            {"kazakhstan", "KZ"},
            {"kenya", "KE"},
            {"kiribati", "KI"},
            {"kuwait", "KW"},
            {"kyrgyzstan", "KG"},
            {"laos", "LA"},
            {"latvia", "LV"},
            {"lebanon", "LB"},
            {"lesotho", "LS"},
            {"liberia", "LR"},
            {"libya", "LY"},
            {"liechtenstein", "LI"},
            {"lithuania", "LT"},
            {"luxembourg", "LU"},
            {"madagascar", "MG"},
            {"malawi", "MW"},
            {"malaysia", "MY"},
            {"maldives", "MV"},
            {"mali", "ML"},
            {"malta", "MT"},
            {"marshall islands", "MH"},
            {"mauritania", "MR"},
            {"mauritius", "MU"},
            {"mexico", "MX"},
            {"micronesia", "FM"},
            {"moldova", "MD"},
            {"monaco", "MC"},
            {"mongolia", "MN"},
            {"montenegro", "ME"},
            {"morocco", "MA"},
            {"mozambique", "MZ"},
            {"myanmar", "MM"},
            {"namibia", "NA"},
            {"nauru", "NR"},
            {"nepal", "NP"},
            {"netherlands", "NL"},
            {"new zealand", "NZ"},
            {"nicaragua", "NI"},
            {"niger", "NE"},
            {"nigeria", "NG"},
            {"north korea", "KP"},
            {"north macedonia", "MK"},
            {"norway", "NO"},
            {"oman", "OM"},
            {"pakistan", "PK"},
            {"palau", "PW"},
            {"palestine", "PS"},
            {"panama", "PA"},
            {"papua new guinea", "PG"},
            {"paraguay", "PY"},
            {"peru", "PE"},
            {"philippines", "PH"},
            {"poland", "PL"},
            {"portugal", "PT"},
            {"qatar", "QA"},
            {"romania", "RO"},
            {"russia", "RU"},
            {"rwanda", "RW"},
            {"saint kitts and nevis", "KN"},
            {"saint lucia", "LC"},
            {"saint vincent and the grenadines", "VC"},
            {"samoa", "WS"},
            {"san marino", "SM"},
            {"sao tome and principe", "ST"},
            {"saudi arabia", "SA"},
            {"senegal", "SN"},
            {"serbia", "RS"},
            {"seychelles", "SC"},
            {"sierra leone", "SL"},
            {"singapore", "SG"},
            {"slovakia", "SK"},
            {"slovenia", "SI"},
            {"solomon islands", "SB"},
            {"somalia", "SO"},
            {"south africa", "ZA"},
            {"south korea", "KR"},
            {"south sudan", "SS"},
            {"spain", "ES"},
            {"sri lanka", "LK"},
            {"sudan", "SD"},
            {"suriname", "SR"},
            {"sweden", "SE"},
            {"switzerland", "CH"},
            {"syria", "SY"},
            {"tajikistan", "TJ"},
            {"tanzania", "TZ"},
            {"thailand", "TH"},
            {"timor-leste", "TL"},
            {"togo", "TG"},
            {"tonga", "TO"},
            {"trinidad and tobago", "TT"},
            {"tunisia", "TN"},
            {"turkey", "TR"},
            {"turkmenistan", "TM"},
            {"tuvalu", "TV"},
            {"uganda", "UG"},
            {"ukraine", "UA"},
            {"united arab emirates", "AE"},
            {"united kingdom", "GB"},
            {"united states", "US"},
            {"uruguay", "UY"},
            {"uzbekistan", "UZ"},
            {"vanuatu", "VU"},
            {"vatican city", "VA"},
            {"venezuela", "VE"},
            {"vietnam", "VN"},
            {"yemen", "YE"},
            {"zambia", "ZM"},
            {"zimbabwe", "ZW"},
        };
        QHash<QString, QString> byName;
        // fromLatin1() reads one character per byte, so the names have to stay plain ASCII; an
        // accented letter in a UTF-8 source would become two wrong characters. This is why "cote
        // d'ivoire" matches and the accented spelling does not. Should a name be listed twice,
        // insert() keeps the later region.
        for (const auto& [name, region] : names)
            byName.insert(QString::fromLatin1(name), QString::fromLatin1(region));
        return byName;
    }();
    return table;
}

}  // namespace

std::optional<CountryPhone> CountryPhone::forName(const std::optional<QString>& name)
{
    // " Pakistan " becomes "pakistan" and finds "PK". Blanks inside the name are not collapsed, so
    // "south  africa" with two blanks finds nothing. An absent name becomes an empty key, which
    // the table does not hold, and so needs no branch of its own.
    const QString key = name.value_or(QString()).trimmed().toLower();
    const auto found = regionsByName().constFind(key);
    if (found == regionsByName().cend())
        return std::nullopt;
    const PhoneNumberRules* rules = phoneNumberRules();
    // The null test has to come before knowsRegion(). The other methods rely on both tests: they
    // dereference the rules unchecked and ask only about a region the rules know. The constructor
    // is private to keep this the one way in, so a new factory method would have to make the same
    // tests.
    if (!rules || !rules->knowsRegion(found->toStdString()))
        return std::nullopt;
    return CountryPhone(*found);
}

// A CountryPhone exists only where the rules were loaded.
QString CountryPhone::dialCode() const
{
    // The code is a number on the rules' side, so the text carries no plus sign; a caller that
    // wants one has to add it.
    return QString::number(phoneNumberRules()->callingCode(m_region.toStdString()));
}

QString CountryPhone::hint() const
{
    return QString::fromStdString(phoneNumberRules()->exampleMobile(m_region.toStdString()));
}

// Reduces the text to its digits and leaves the reading of them to the rules, together with the
// region. "0300 1234567" is passed on as "03001234567" and "+92 300-1234567" as "923001234567":
// the plus is lost, so telling a national number from an international one rests with
// mobileInE164().
std::optional<QString> CountryPhone::toE164(const QString& typed) const
{
    std::string digits;
    for (const QChar character : typed) {
        // The explicit range is narrower than QChar::isDigit(), which also accepts digits of other
        // scripts. It keeps the cast to char lossless, and a number typed wholly in Arabic-Indic
        // digits ends up as no digits at all. Every ASCII digit counts, wherever it stands: "0300
        // 1234567 x12" becomes "0300123456712".
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            digits.push_back(char(character.unicode()));
    }
    if (digits.empty())
        return std::nullopt;
    const std::string international = phoneNumberRules()->mobileInE164(digits, m_region.toStdString());
    // An empty string is how the rules refuse a number; it is turned into none so that a caller
    // never receives an empty number as a result.
    if (international.empty())
        return std::nullopt;
    return QString::fromStdString(international);
}
