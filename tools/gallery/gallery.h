#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class FakeService;
class ProviderContainer;
class QVBoxLayout;

// One page of the gallery: built afresh for each language, shown, then grabbed.
struct GalleryPage
{
    QString name;
    std::function<QWidget*()> build;
};

// Runs the event loop for ms milliseconds, so that transitions and fades finish
// before a grab.
void settle(int ms);

// Pages register themselves from their own files:
//   static const GalleryRegistration buttons{"buttons", [] { ... return canvas; }};
class GalleryRegistration
{
public:
    GalleryRegistration(const QString& name, std::function<QWidget*()> build);
    static const QList<GalleryPage>& pages();
};

// A page of samples on the application's background, each under a caption.
class GalleryCanvas : public QWidget
{
public:
    explicit GalleryCanvas(int width = 880);

    void section(const QString& title);
    void add(const QString& caption, QWidget* sample);
    void addRow(const QString& caption, const QList<QWidget*>& samples);

    // Runs after the page is shown and before it is grabbed (e.g. to give focus).
    void afterShow(std::function<void()> step) { m_afterShow = std::move(step); }
    void runAfterShow() const
    {
        if (m_afterShow)
            m_afterShow();
    }

private:
    QVBoxLayout* m_column;
    std::function<void()> m_afterShow;
};

// Gives `sample` a fixed width and returns it, for rows of samples.
QWidget* fixedWidth(QWidget* sample, int width);

// Lays `content` into `window`, filled with the sand background at a fixed size, as a
// page sample drawn in a window of its own.
QWidget* sandWindow(QWidget* window, QWidget* content, QSize size);

// Runs step once ready() holds, looking every few milliseconds for a while.
void whenReady(QWidget* owner, std::function<bool()> ready, std::function<void()> step, int triesLeft = 20);

// Points the container's requests at a stand-in service owned by `owner`, signed in,
// that answers the staff dashboard and revenue with sample numbers; returned for a
// page to script more answers.
FakeService* useStandInStaffService(ProviderContainer& container, QObject* owner);

// Answers the Library tab, Central Library's page (7) and its rooms with sample records
// in place of the service.
void useSampleStaffLibraries(ProviderContainer& container);

// A container owned by `owner` whose requests go to `service`, signed in as the owner
// of Central Library (7).
ProviderContainer* signedInOwnerState(QObject* owner, FakeService* service);
