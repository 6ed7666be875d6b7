#pragma once

#include <QString>

#include <optional>

// A country of the phone-number metadata, found by the English country name that the
// service's country list gives. The registration form shows its calling code and an
// example number, and sends what was typed in international form.
class CountryPhone
{
public:
    // The country of a name from the service's list (any case, blanks around it
    // ignored); none for a name the table does not know or the metadata lacks.
    static std::optional<CountryPhone> forName(const std::optional<QString>& name);

    // ISO 3166-1 alpha-2, upper case ("PK").
    QString regionCode() const { return m_region; }
    // The calling code, digits only ("92").
    QString dialCode() const;
    // The example mobile number in the national format; "" when the metadata has none.
    QString hint() const;
    // What was typed ("0300 1234567", "+92 300-1234567") as "+923001234567": ASCII
    // digits only, parsed for this country; none unless it is a valid mobile number of
    // this very country. Where the metadata cannot tell mobile from fixed-line numbers
    // (the United States, Canada), such a number counts as mobile.
    std::optional<QString> toE164(const QString& typed) const;

    bool operator==(const CountryPhone&) const = default;

private:
    explicit CountryPhone(QString region) : m_region(std::move(region)) { }

    QString m_region;
};
