#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZARVO"));
    window.resize(1280, 800);
    window.show();
    return application.exec();
}
