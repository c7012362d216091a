// "Consultar Activo": an existing asset shown and changed, with its current value in both books at the end of
// the user's accounting month, its split over cost centres ("F5:Centros") and the doors to its value revision
// ("F7:Mod. Valor") and its documents ("F8:Docum."). Example: COMP-001 in December 2026 shows its original value
// less the runs of each book up to the 31st.
#pragma once

#include "accounting/ficha_activo.h"

class QGroupBox;

namespace kv {
class GrillaEdicion;
}

class Tfedtactivo : public VentanaActivo {
  Q_OBJECT
 public:
  explicit Tfedtactivo(QWidget* parent = nullptr);

  kv::ClientDataSet* TActivocent;
  QGroupBox* GCentros;  // "Centros por activo"
  kv::GrillaEdicion* DBGrid1;
  QPushButton* SBGrabacent;
  QPushButton* SBCancelacent;
  QPushButton* SBCentros;
  QPushButton* SBValor;
  QPushButton* SBDocumentos;

  void FormCreate();
  const QString& codigo() const { return codigo_; }
  int contador_centros() const { return contador_; }

  void SBCentrosClick();
  void SBGrabacentClick();
  void SBCancelacentClick();
  void SBValorClick();
  void SBDocumentosClick();

 protected:
  void FormClose() override;

 private:
  QString codigo_;
  int contador_ = 0;
};
