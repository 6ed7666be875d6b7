#pragma once

#include <QtGlobal>

// Scales the kit's design lengths to the window. The design size is the window size
// itself, so every factor is 1; the four kinds stay apart so that a screen reads like
// its layout: w (window width), h (window height), r (radii and square sizes) and
// sp (font sizes). Behaviour thresholds in logical pixels do not go through here.
struct ScreenUtil
{
    static constexpr qreal scaleWidth = 1.0;
    static constexpr qreal scaleHeight = 1.0;

    static constexpr qreal w(qreal value) { return value * scaleWidth; }
    static constexpr qreal h(qreal value) { return value * scaleHeight; }
    static constexpr qreal r(qreal value) { return value * qMin(scaleWidth, scaleHeight); }
    static constexpr qreal sp(qreal value) { return value * qMin(scaleWidth, scaleHeight); }
};

// 14_w, 48_h, 12_r and 15_sp: design lengths written as they are in the layouts.
constexpr qreal operator""_w(long double value)
{
    return ScreenUtil::w(qreal(value));
}
constexpr qreal operator""_w(unsigned long long value)
{
    return ScreenUtil::w(qreal(value));
}
constexpr qreal operator""_h(long double value)
{
    return ScreenUtil::h(qreal(value));
}
constexpr qreal operator""_h(unsigned long long value)
{
    return ScreenUtil::h(qreal(value));
}
constexpr qreal operator""_r(long double value)
{
    return ScreenUtil::r(qreal(value));
}
constexpr qreal operator""_r(unsigned long long value)
{
    return ScreenUtil::r(qreal(value));
}
constexpr qreal operator""_sp(long double value)
{
    return ScreenUtil::sp(qreal(value));
}
constexpr qreal operator""_sp(unsigned long long value)
{
    return ScreenUtil::sp(qreal(value));
}
