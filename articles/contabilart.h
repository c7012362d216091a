// The accounts of one article in both books (Tfcontabilart), one tab each, which the documents' postings take each
// line's accounts from; F2 stores both rows together, or neither.
// Example: article 1001 of group 02: F5 and Yes put the group's sales account 413505 into "Ventas:" on both tabs.
#pragma once

#include <QHash>

#include "data/replica.h"
#include "ui/ventana.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {
class ClientDataSet;
class Enlaces;
}  // namespace kv

class Tfcontabilart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfcontabilart(QWidget* parent = nullptr);

  kv::ClientDataSet* CLocal;
  kv::ClientDataSet* CNiif;
  QTabWidget* PageControl1;
  QLabel* PanelEstado;
  QFrame* Panel1;             // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SpeedButton1;  // "F2: Grabar"
  QPushButton* SBSugerir;
  QPushButton* SBSalir;
  // The edit of a column on each tab, by column name.
  QHash<QString, QLineEdit*> local, niif;

  void FormCreate();
  void SpeedButton1Click();
  void SBSugerirClick();

 protected:
  void FormClose() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void abrir_fila(kv::ClientDataSet* ds);
  void cuenta_cambiada(const QString& campo);
  void elegir_cuenta(const QString& campo, bool en_niif, const QString& inicial);
  kv::Enlaces* enl_local_ = nullptr;
  kv::Enlaces* enl_niif_ = nullptr;
  QString articulo_, grupo_, tarifa_;
  bool cambiando_ = false;
};
