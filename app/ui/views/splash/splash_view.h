#pragma once

#include <QString>
#include <QWidget>

class AppLabel;
class SplashLogo;

// What the splash shows: on the dark teal gradient a large faint tree mark, the logo,
// a short rule, the tagline and the version line. It does no work of its own.
//
// The program's first frame is this page's. Made before the fonts are registered, it
// paints the gradient alone in that frame, then registers them and shows the rest (the
// marks and words are the icon font's and Inter's): the window is up without waiting for
// the font database, and its words follow in the next frame.
class SplashView : public QWidget
{
    Q_OBJECT

public:
    explicit SplashView(QWidget* parent = nullptr);

    // The version line reads "v" + versionName; it stays empty for an empty name.
    void setVersionName(const QString& versionName);
    // What the version line and the tagline read: nothing until they are made.
    QString versionText() const;
    QString taglineText() const;
    // Null until the marks and words are made.
    SplashLogo* logo() const { return m_logo; }
    // Registers the fonts, if nobody has, and makes the marks and words; later calls do
    // nothing.
    void completeContent();

    // The product's full name under its word, on two lines, in the active language.
    static QString subtitle();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString versionLine() const;

    QString m_versionName;
    SplashLogo* m_logo = nullptr;
    AppLabel* m_tagline = nullptr;
    AppLabel* m_version = nullptr;
    bool m_contentAsked = false;
};
