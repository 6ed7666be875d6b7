#pragma once

// What the registration form asks of the phone-number metadata. The metadata library
// and what it brings (protobuf, abseil: a dozen shared libraries, some megabytes) are
// not needed to start, so they live in the module "zarvo_phone_numbers" beside the
// core library, loaded the first time a number is looked at (on Windows, where the
// application's libraries are linked into the program, they are linked in too).
#include <string>

class PhoneNumberRules
{
public:
    virtual ~PhoneNumberRules() = default;

    // Regions are ISO 3166-1 alpha-2 codes ("PK").
    virtual bool knowsRegion(const std::string& region) const = 0;
    virtual int callingCode(const std::string& region) const = 0;
    // The example mobile number in the national format; "" when the metadata has none.
    virtual std::string exampleMobile(const std::string& region) const = 0;
    // The number in international form when the digits are a valid mobile number of
    // that very region (or one the metadata cannot tell from fixed-line); "" otherwise.
    virtual std::string mobileInE164(const std::string& digits, const std::string& region) const = 0;
};

// The module's one entry point, a function taking nothing and giving the rules.
inline constexpr char phoneNumberRulesEntry[] = "zarvoPhoneNumberRules";
using PhoneNumberRulesEntry = const PhoneNumberRules* (*)();

// The rules, the module loaded at the first call; nullptr when it cannot be loaded
// (recorded once for the crash report).
const PhoneNumberRules* phoneNumberRules();
