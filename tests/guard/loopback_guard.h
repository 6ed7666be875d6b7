#pragma once

// The network guard every suite links (loopback_only_network.cpp): a request to a host
// other than the loopback interface, or to the built-in service address, fails the test
// that made it and reaches nothing.
//
// A test that means the built-in address (to see what a request that reaches nothing
// does) says so for as long as one of these lives: its requests there go to a closed
// loopback port and fail as a refused connection, without failing the test.
class BuiltInAddressMeant
{
public:
    BuiltInAddressMeant();
    ~BuiltInAddressMeant();
    BuiltInAddressMeant(const BuiltInAddressMeant&) = delete;
    BuiltInAddressMeant& operator=(const BuiltInAddressMeant&) = delete;
};
