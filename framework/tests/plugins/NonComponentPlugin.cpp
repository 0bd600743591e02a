// A Qt plug-in that claims the component interface in its metadata but whose root
// object is no OrbComponent. It counts its live instances in the application
// property "noncomponent_alive" and its constructions in "noncomponent_created".
#include <QCoreApplication>
#include <QObject>
#include <QVariant>

namespace {
void Bump(const char *key, int delta)
{
    qApp->setProperty(key, qApp->property(key).toInt() + delta);
}
}

class NonComponentPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Tunebench.OrbComponent." FILE "NonComponentPlugin.json")

public:
    NonComponentPlugin()
    {
        Bump("noncomponent_created", 1);
        Bump("noncomponent_alive", 1);
    }
    ~NonComponentPlugin() override { Bump("noncomponent_alive", -1); }
};

#include "NonComponentPlugin.moc"
