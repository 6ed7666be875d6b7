#pragma once

// Whether the real request routine is in this build: its stand-in reaches nobody, so
// suites that drive it against the fake service skip until it is merged.
bool requestRoutineReachesFakeService();
