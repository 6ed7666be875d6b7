// The phone-number metadata behind PhoneNumberRules: the loadable module the core opens
// on first use, or part of the core where it is linked in.
#include "utils/phone_number_rules.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <set>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

class MetadataRules final : public PhoneNumberRules
{
public:
    bool knowsRegion(const std::string& region) const override
    {
        std::set<std::string> supported;
        util().GetSupportedRegions(&supported);
        return supported.contains(region);
    }

    int callingCode(const std::string& region) const override { return util().GetCountryCodeForRegion(region); }

    std::string exampleMobile(const std::string& region) const override
    {
        PhoneNumber example;
        if (!util().GetExampleNumberForType(region, PhoneNumberUtil::MOBILE, &example))
            return {};
        std::string formatted;
        util().Format(example, PhoneNumberUtil::NATIONAL, &formatted);
        return formatted;
    }

    std::string mobileInE164(const std::string& digits, const std::string& region) const override
    {
        PhoneNumber number;
        if (util().Parse(digits, region, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
            return {};
        // By region, not by the region the number's code maps to: that names Italy for a
        // Vatican mobile.
        if (!util().IsValidNumberForRegion(number, region))
            return {};
        const PhoneNumberUtil::PhoneNumberType type = util().GetNumberType(number);
        if (type != PhoneNumberUtil::MOBILE && type != PhoneNumberUtil::FIXED_LINE_OR_MOBILE)
            return {};
        std::string international;
        util().Format(number, PhoneNumberUtil::E164, &international);
        return international;
    }

private:
    static PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }
};

}  // namespace

#ifdef ZARVO_PHONE_NUMBERS_MODULE
#define PHONE_NUMBER_RULES_ENTRY extern "C" __attribute__((visibility("default")))
#else
#define PHONE_NUMBER_RULES_ENTRY extern "C"
#endif

PHONE_NUMBER_RULES_ENTRY const PhoneNumberRules* zarvoPhoneNumberRules()
{
    static const MetadataRules rules;
    return &rules;
}
