#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The picture a reader chose as proof of payment, read from its local file and drawn
// to fill a box with rounded corners, cropped at its middle. A file that cannot be
// read shows a pale box.
class ProofPreview : public QWidget
{
    Q_OBJECT

public:
    // height and radius already scaled (140_h, 14_r).
    ProofPreview(const QString& path, qreal height, qreal radius, QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QImage m_picture;
    qreal m_radius;
};
