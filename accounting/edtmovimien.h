// "Editar comprobantes contables" (Tfedtmovimien): one stored accounting voucher with its lines in both books,
// opened from every door that shows a document's voucher; F2 stores both books in one transaction and prints.
// Example: from the receipt query's F11, a local line 130505 for 50,000, F5 on a new 110505 line, then F2.
#pragma once

#include <QStringList>

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {
class ClientDataSet;
class Enlaces;
class FiltroLineas;
class GrillaEdicion;
class LineasComprobante;
class MenuLineas;
}  // namespace kv

class Tfedtmovimien : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfedtmovimien(QWidget* parent = nullptr);

  kv::ClientDataSet* CMovimiento;  // the header
  kv::ClientDataSet* CDetalle;     // local lines
  kv::ClientDataSet* Cdetniif;     // NIIF lines
  kv::LineasComprobante* local;
  kv::LineasComprobante* niif;

  QFrame* Panel1;                // the voucher's header: "Tipo:", "Número:", the period, "Referencia:" to "Observac:"
  QLineEdit* ETipo = nullptr;    // the editor only
  QLineEdit* DBEdit1 = nullptr;  // prefix (the editor only)
  QLineEdit* DBEdit2;            // number
  QLineEdit* EAno;
  QLineEdit* EMes;
  QLineEdit* EDia;
  QLineEdit* DBEdit3;      // reference
  QLineEdit* DBEdit4;      // concept
  QCheckBox* DBCheckBox1;  // "Descontable"
  QLineEdit* DBEdit5;      // amount
  QLineEdit* DBEdit6;      // third party
  QLineEdit* DBEdit7;      // its name
  QLabel* LMandante;
  QLineEdit* DBEdit8;  // principal
  QLineEdit* EMandante;
  QLineEdit* DBEdit9;          // observations
  QCheckBox* DBCheckBox2;      // "Generar comprobante NIIF"
  QCheckBox* CBFiltro;         // "Filtro": the filter row of the local grid
  QLineEdit* Edit1 = nullptr;  // "Id:" (the editor only)
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  kv::GrillaEdicion* DBGridEh1;
  kv::GrillaEdicion* DBGridEh2;
  kv::FiltroLineas* FiltroLocal;
  kv::MenuLineas* MenuGrillas;  // the grids' pop-up menu
  QLabel* LabAudit;
  QLineEdit* Edit3;  // "Modificado: …", who changed the NIIF book last
  QGroupBox* GArticulo;
  QLineEdit* EArticulo;
  QLineEdit* EDescarticulo;
  QPushButton* SBArticulo;
  QPushButton* BContinuar;
  QGroupBox* GDocumento;
  QComboBox* ETiponue;  // receivables and payables document types, by their long name
  QLineEdit* ENumnue;
  QDateEdit* DTVence;
  QComboBox* ETipoapl;
  QLineEdit* ENumapl;
  QPushButton* BContinuarDoc;
  QPushButton* SBGrabar;
  QPushButton* SBBorrar;
  QPushButton* SBCancel;
  QPushButton* AdvGlowButton3;  // "F8:Doctos"
  QPushButton* SBPlantilla;

  // Reads Tfdmcnt.id_comprobante (and clears it); false when the voucher is not found (told) or the
  // configuration cannot be read.
  bool FormCreate();
  void FormActivate() override;

  bool modo_impresion() const;
  bool libro_local_editable() const { return local_editable_; }
  bool libro_niif_editable() const { return niif_editable_; }
  bool grilla_con_foco() const { return foco_grilla_; }
  bool pagina_niif() const;
  kv::LineasComprobante* libro() const;  // the book of the page shown

  virtual void SBGrabarClick();  // F2
  void SBBorrarClick();          // F3
  void SBCancelClick();          // Esc
  void AdvGlowButton3Click();
  void SBPlantillaClick();
  void ReplicaraNIIF1Click();
  // The NIIF book rebuilt from the local lines, each account by its NIIF equivalent, whole or not at all: false when a
  // line cannot be copied (told under `encabezado_problemas`, the NIIF book as it was).
  bool replicar_a_niif(const QString& encabezado_problemas);
  // The NIIF lines of the voucher on screen, all of them, taken away (only on screen).
  void vaciar_niif() noexcept;
  void aplicar_plantilla();
  void tomar_elecciones();
  // The stores on a change of page: entering the NIIF page stores the local book, leaving it the NIIF book.
  bool TabSheet2Enter();
  bool TabSheet2Exit();

 protected:
  // The voucher entry builds on this window: the same grids, line rules, hand-backs, template, store and page
  // changes; `entrada` gives the header of a new voucher (type and prefix lists, the number typed, the period
  // arrows, the day) instead of the one shown.
  Tfedtmovimien(QWidget* parent, bool entrada);

  bool FormCloseQuery() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void FormClose() override;

  // The configuration both windows read; false when it cannot be used (told).
  bool leer_configuracion();
  // The categories of the category cells and the document types of the document box.
  void cargar_listas();
  void ajustar_columnas();
  void ancho_concepto(kv::GrillaEdicion* g);
  void CMovimientoAfterEdit();
  void abrir_comprobante();
  bool cuadra(bool con_niif, bool con_local);
  // Stores header and lines of both books in one transaction; the voucher's key is kept. Throws kv::Abortar.
  virtual bool guardar();

  // The entry's header (null in the editor).
  QComboBox* CBTipo = nullptr;
  QComboBox* CBPrefijo = nullptr;
  QPushButton* SBMesmenos = nullptr;
  QPushButton* SBMesmas = nullptr;
  QPushButton* SBBuscar = nullptr;
  const bool entrada_;

 private:
  void imprimir_y_cerrar();
  void tercero_cambiado();
  void mandante_cambiado();
  void elegir_tercero(bool mandante, const QString& inicial);
  void mostrar_caja_articulo(const QString& tipo);
  void SBArticuloClick();
  void pagina_cambiada(int indice);

 protected:
  // Discards what is not stored and lets the window close; with preguntar, only when the user agrees.
  bool descarte_lineas(bool preguntar);

  kv::Enlaces* enlaces_;
  int consec_ = 0;
  bool local_editable_ = true;
  bool niif_editable_ = true;
  bool impresion_ = false;
  bool puede_grabar_ = false;
  bool descuadre_permitido_ = false;
  bool foco_grilla_ = false;
  bool cerrando_ = false;
  bool aplicando_plantilla_ = false;
  int pagina_ = 0;
  int pagina_inicial_ = 0;
  QStringList categorias_;

 private:
  kv::LineasComprobante* libro_documento_ = nullptr;
};
