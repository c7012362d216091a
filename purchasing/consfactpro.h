// "Consulta Factura" (TFconsfactpro): a stored import purchase invoice (type 137), its items costed again on screen
// at the invoice's exchange rate and its foot figured from them; nothing of header or items is ever stored.
// Example: FI 000001's first item, 3 x 10.0000 dollars less 10 % at 4,000: FOB 27.00, total 135,660.00.
#pragma once

#include <QVariant>
#include <map>

#include "purchasing/factura_importacion_calculo.h"
#include "purchasing/gastos_importacion.h"
#include "ui/rechazo_campo.h"
#include "ui/vista_documento.h"

class QComboBox;
class QDateEdit;
class QLabel;

namespace kv {
class CamposMonto;
}

class TFconsfactpro : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit TFconsfactpro(QWidget* parent = nullptr);

  bool FormCreate();

  // The current item's figures (discount per unit, FOB, foreign and local totals), into the item being edited.
  void calcule_item();
  // The foot from the sums over the items, into the header row and the foot's boxes; nothing while the guard is
  // down.
  void calcule_totales();
  // Every item costed again (the opening revalidates each against the article master first).
  void recalcule_items(bool revalidar);
  // A code given for the current (new) item: "?" opens the article search; otherwise the article is validated, an
  // inactive or (with the verification setting) repeated one refused. False when the item was refused.
  bool entre_codigo(const QString& codigo);
  // A new item with that code, posted when it has an article and a quantity (dropped otherwise); false when it was
  // refused or dropped.
  bool nuevo_item(const QString& codigo, const kv::Decimal& cantidad = {});
  // The suggested purchase list of Tfdmcmp copied into new items at its one price; the list and its flag cleared.
  void copiesugerido();
  // The supplier's pending documents of the origin type in Tfdm.tipo_doc (130 import requests, 23 purchase orders)
  // chosen and consolidated in Tfdocxproveedorimp become new items of the open invoice, on screen like every item:
  // its header takes the batch, the requests' numbers ("Orden imp.") and the first request's payment form and
  // Incoterm. Offered by the buttons "Sol. Importación" and "Órdenes compra".
  void consolide_orden();
  // The supplier chosen in the picker becomes the invoice's (on screen); an unknown one is refused.
  void cambie_proveedor(const QString& nit);
  // The header's warehouse changed on screen: after the question, every item takes it.
  void cambie_bodega(const QString& bodega);

  const kv::importacion::PieImportacion& pie() const { return pie_; }
  int redondeo() const { return opciones_.redondeo; }

  void SpeedButton1Click();  // "F2: Grabar": the print
  void SBSalirClick();       // "ESC:Cancelar"
  void ContaCierreClick();   // "Conta. Cierre"
  void F6();                 // the supplier picker
  void MonedasClick();       // TFtipomon
  void TiposGastoClick();    // TFtipogtos, keeping the catalogue
  void GrillaDobleClic(const QString& campo);

  QPushButton* ContaCierre;

  // --- the invoice's expense lines (FACTURA_PROFORMA_GASTOS), purchasing/consfactpro_gastos.cpp
  void GastosClick();      // the button beside "Gastos:": the active lines, with right IMPORTACION 53
  void NuevoGasto();       // "F5:Nuevo"
  bool GrabarGasto();      // "F2: Grabar" of the entry panel: stored, then the items costed again
  void CancelarGasto();    // "Esc:Cancelar"
  void BorrarGasto();      // "F3: Borrar": the current line voided
  void ContinuarGastos();  // "F2: Continuar": the items costed again, the list hidden
  void TipoGastoClick();   // the expense type window, as a picker
  void SBtercClick();      // the supplier picker of the line
  // A type or third party given to the line under way (by its field or a picker).
  void cambie_tipo_gasto(int codigo);
  // false: the NIT names no third party (told; the keys go back to it).
  bool cambie_tercero_gasto(const QString& nit);
  const kv::importacion::GastoImportacion& gasto() const { return gasto_; }

  kv::ClientDataSet* CGastos;      // the active lines, and the one under way
  kv::ClientDataSet* CTiposGasto;  // the expense types of the list
  kv::Grilla* GrGastos;
  QFrame *AdvPanel2, *PanelGasto, *Panel7;
  QPushButton *SBGastos, *SBNuevo, *SBBorrar, *SBContinuar, *SBGrabarGasto, *SBCancelarGasto, *SBTipoGasto, *SBterc;
  QComboBox* CBTipoGasto;
  QDateEdit *DFechaGasto, *DVenceGasto;
  QLineEdit *ENit, *ENomTerc, *EConcepto, *ENroDoc, *EExentos, *EMoneda, *ETrm, *EGravados, *EIvaPorc, *EIvaMonto,
      *ETotalGasto, *EBaseRet, *ERtftePorc, *ERtfteMonto, *ERtivaPorc, *ERtivaMonto, *ERticaPorc, *ERticaMonto, *ENeto;
  QLabel* LProveedorGasto;

 protected:
  void FormActivate() override;

 private:
  // What the article master gave an item's code: its article, description, unit and taxes.
  struct ItemMaestro {
    QVariant articulo, descripcion, unidad, iva, consumo;
  };
  // The current item checked against the article master (through `maestro` for a code already read).
  void revalide_item(std::map<QString, ItemMaestro>& maestro);
  bool grabar_item();
  void mostrar_pie();
  void construir_gastos();
  void abrir_gastos();
  // The list's columns in the width `ancho` of its grid.
  void encaje_columnas_gastos(int ancho);
  // The line under way: its figures into its row and the panel's fields.
  void mostrar_gasto();
  // A field of the line typed: its value into the line and its figures, or its text refused (false).
  bool figura_gasto(QLineEdit* campo);
  kv::importacion::TipoGastoLinea tipo_linea() const;
  // The header and items read again from the database and costed again, "Detallando gastos..." meanwhile.
  void recargue_factura();
  bool teclas_gastos(int tecla);

  kv::importacion::PieImportacion pie_;
  kv::importacion::OpcionesPie opciones_;
  bool verificar_codigos_ = false;
  bool guarda_ = false;  // up once the opening ended; down while the foot is figured
  bool abierta_ = false;
  bool recien_costeada_ = false;  // the opening has just costed the items; its first activation need not again
  int contador_items_ = 0;        // the last item number given on screen
  kv::importacion::GastoImportacion gasto_;
  bool mostrando_gasto_ = false;
  kv::CamposMonto* montos_gasto_ = nullptr;  // the amount fields of the entry panel
  kv::ui::RechazoCampo rechazo_nit_;         // the panel's NIT refused
};
