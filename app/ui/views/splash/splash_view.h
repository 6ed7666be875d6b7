#pragma once

#include <QString>
#include <QWidget>

class AppLabel;
class SplashLogo;

// What the splash shows: on the dark teal gradient a large faint tree mark, the logo,
// a short rule, the tagline and the version line. It does no work of its own.
class SplashView : public QWidget
{
    Q_OBJECT

public:
    explicit SplashView(QWidget* parent = nullptr);

    // The version line reads "v" + versionName; it stays empty for an empty name.
    void setVersionName(const QString& versionName);
    QString versionText() const;
    QString taglineText() const;
    SplashLogo* logo() const { return m_logo; }

    // The product's full name under its word, on two lines, in the active language.
    static QString subtitle();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SplashLogo* m_logo;
    AppLabel* m_tagline;
    AppLabel* m_version;
};
