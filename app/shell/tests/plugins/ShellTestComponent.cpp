// A tool plug-in for the start-up tests. Its name comes from SHELL_TEST_COMPONENT_NAME;
// it counts its constructions and releases in the application properties
// "load_<name>" and "release_<name>".
#include "OrbComponent.h"

#include <QApplication>
#include <QObject>
#include <QVariant>
#include <QWidget>

class ShellTestComponent : public QObject, public OrbComponent
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Tunebench.OrbComponent." FILE "ShellTestComponent.json")
    Q_INTERFACES(OrbComponent)

public:
    ShellTestComponent()
    {
        name = QStringLiteral(SHELL_TEST_COMPONENT_NAME);
        Count("load_");
    }
    ~ShellTestComponent() override { delete window; }

    bool Initialize() override { return true; }

    void Release() override
    {
        Count("release_");
        delete window;
        window = nullptr;
    }

    QWidget *GetMainWidget(QWidget *) override
    {
        if (!window) {
            window = new QWidget();
            window->setObjectName(QStringLiteral("window_") + name);
            window->resize(1360, 1100);
        }
        return window;
    }

private:
    void Count(const char *prefix)
    {
        const QByteArray key = prefix + name.toUtf8();
        qApp->setProperty(key.constData(), qApp->property(key.constData()).toInt() + 1);
    }

    QWidget *window = nullptr;
};

#include "ShellTestComponent.moc"
