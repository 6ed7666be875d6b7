// The core linked into a program, as the program zarvo has it: the phone-number rules
// load from the module beside the program. Exits 0 when they answer.
#include "utils/phone_number_rules.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const PhoneNumberRules* rules = phoneNumberRules();
    if (!rules) {
        std::fprintf(stderr, "the phone-number module was not found beside the program\n");
        return 1;
    }
    if (rules->callingCode("PK") != 92) {
        std::fprintf(stderr, "the phone-number rules give %d for PK\n", rules->callingCode("PK"));
        return 1;
    }
    return 0;
}
