#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Scanning through SANE. The library is initialised once per process (SANE_CONFIG_DIR chooses
// the backends it loads); one TSaneScanner holds one open device. A source whose name mentions
// a feeder ("ADF", "Automatic Document Feeder") is the automatic feeder, one that mentions
// "Duplex" scans both sides. Calls block; user-interface thread only.
class TSaneScanner {
public:
    struct TDevice {
        QString Name, Vendor, Model, Type;
    };

    TSaneScanner() = default;
    ~TSaneScanner();
    TSaneScanner(const TSaneScanner&) = delete;
    TSaneScanner& operator=(const TSaneScanner&) = delete;

    // The devices SANE lists (no network probing beyond what its configuration enables).
    static QList<TDevice> Devices();
    static bool Available(QString& error);

    bool Open(const QString& name);
    void Close();
    bool IsOpen() const { return Handle != nullptr; }
    const QString& DeviceName() const { return Name; }
    const QString& ErrorText() const { return Error; }

    QStringList Sources() const;
    QString Source() const;
    bool SetSource(const QString& source);
    QStringList Modes() const;
    bool SetMode(const QString& mode);
    bool SetResolution(int dpi);
    int Resolution() const;
    bool SupportsDuplex() const;
    bool SupportsFeeder() const;
    bool FeederSelected() const;
    bool DuplexSelected() const;
    // Switches to the feeder source (duplex one when duplex) or back to the first other source.
    bool SelectFeeder(bool duplex);

    // The names of the largest ISO A size and the largest US size that fit a scan area, joined
    // by "/" ("None" for a side where nothing fits).
    static QString MaxPaperSize(double widthInches, double heightInches);
    // Sets an option by name from text (numbers, "true"/"false", or a list item).
    // Bits per sample of the current mode (0 when the device does not say).
    int BitDepth() const;
    // The largest scan area the device offers, in inches (false when it has no scan area options).
    bool PhysicalSize(double& widthInches, double& heightInches) const;
    // A numeric option's current value (brightness, contrast, threshold); 0 when absent.
    double NumberOption(const QString& name) const;
    // True when the device reports whether paper is in the feeder.
    bool PaperDetectable() const;

    bool SetOption(const QString& name, const QString& value);
    bool HasOption(const QString& name) const;

    enum TScanResult { srPage, srNoMoreDocuments, srFailed };
    // Scans one page. With the feeder, call until srNoMoreDocuments; a jam or another failure is
    // srFailed with ErrorText().
    TScanResult ScanPage(QImage& page, int& dpi);
    // Ends a batch (after the last page or a failure).
    void Cancel();

private:
    int OptionIndex(const QString& name) const;
    QString StatusText(int status) const;

    void* Handle = nullptr;
    QString Name;
    QString Error;
    bool Started = false;
};
