// The views of a customer order (Tfconspedido, type 34) and a quotation (Tfconscotizacion, type 35): one stored
// document with its lines, printed with F2; opened for editing, the lines typed are priced and F2 stores them.
// Example: PE 000003 for editing: 1002 under "Artículo" and 4 under "Cantidad" give 12,000 at VAT 5 %, total 50,400.
#pragma once

#include <QHash>
#include <QString>

#include "net/cliente_https.h"
#include "sales/reglas_pedido.h"
#include "ui/ventana.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QDateEdit;

namespace kv {
class CamposMonto;
class ClientDataSet;
class Grilla;
class GrillaEdicion;
class MarcoVista;
}  // namespace kv

namespace kv::ventas {

class VistaPedido : public kv::Ventana {
  Q_OBJECT
 public:
  VistaPedido(QWidget* parent, bool cotizacion);

  const bool cotizacion;
  kv::ClientDataSet* CFactura;
  kv::ClientDataSet* CDetalle;
  kv::ClientDataSet* Aux;
  kv::GrillaEdicion* DBGrid1;
  QLineEdit *ENit, *ENombre, *EPrefijo, *ENumero, *EVendedor, *EPunto, *EValidez, *EOrden, *EObs;
  QDateEdit* EFecha;    // the program's date field (ui/campo_fecha.h)
  QCheckBox* CBImptos;  // "Imptos incluídos"
  QLineEdit *ESuma, *EDtoPor, *EDtoMonto, *EAdicional, *EIva, *EExtra, *ETotal, *EInalc;
  QLineEdit *ERtftePorc, *ERtfteMonto, *ERtivaPorc, *ERtivaMonto, *ERticaPorc, *ERticaMonto, *ECree, *ECreeMonto;
  QLineEdit *EDtofPor, *EDtofMonto, *ENeto, *ERef;
  QLabel *LFacturado, *LAuditoria, *PanelAnulado;
  QPushButton* BitBtn1;      // "F2: Imprimir"
  QPushButton* BitBtn2;      // "F2: Grabar" ("F2:Grabar" on an order opened for editing)
  QPushButton* BSalir;       // "Esc:Salir"
  QPushButton* BNotas;       // "F12:Notas"
  QPushButton* BCruces;      // "F7:Cruces"
  QPushButton* BCartera;     // "F8:Cartera"
  QPushButton* BCliente;     // "Editar c&liente"
  QPushButton* BCompras;     // "F11:Ult.Compras"
  QPushButton* BWMS;         // "F11:WMS", the order only; a click, no key
  QLabel* LMinimos;          // "PRECIOS MINIMOS": the quotation is priced at cost
  QPushButton* BDescuentos;  // "Descuentos", the quotation only: list prices by the quantities of group and brand

  kv::MarcoVista* marco_vista;  // the view frame: the panels over the window, the lines' focus, Shift+F6, stock
  // Header fields beyond the first form: the order's internal number, event and delivery, the quotation's
  // exchange rate; and the current line's description beside "Ref:".
  QLabel *LNroOri, *LEvento, *LEntrega, *LTasa;
  QLineEdit *ENroOri, *EEvento, *EEntrega, *EFechaEntrega, *EHoraEntrega, *ETasa, *EDescripcion;
  // F5: the line panel ("Referencia:", "Observaciones:"), typed in an editable quotation.
  QGroupBox* PLinea;
  QLineEdit* EReferencia;
  QPlainTextEdit* EObsLinea;
  // Shift+F8 and Shift+F11.
  QGroupBox* GroupBox2;  // "Peso y Volumen"
  QLineEdit *EPesoTotal, *EVolumen;
  QPushButton* SBContinuaPeso;
  QGroupBox* GroupBox3;  // "Utilidad por documento"
  kv::Grilla* DBGridUtilidad;
  QPushButton* SBContinuaUtilidad;
  // A double click on the NIT (the order): the final customer the invoice is to name.
  QGroupBox* GroupBox4;  // "Referencia factura"
  QLineEdit *EDetCli, *EDetCliNom, *EDetCliDir, *EDetCliCiu, *EDetCliTel, *EDetEmail, *EDetCliRegimen,
      *EDetCliCategoria, *EDetCliMipres, *EDetCliTr;
  QPushButton* SBContinuaReferencia;
  // A double click on a line (the order in edit mode): the answers to its specifications.
  kv::ClientDataSet* CEspecifica;
  QGroupBox* PEspecifica;  // "Especificaciones"
  kv::Grilla* DBGridEspecifica;
  QPushButton* SBContinuaEspecifica;

  bool FormCreate();
  bool en_edicion() const { return edicion_; }
  // The line rules, as the grid runs them on a typed field.
  void CampoCambiado(const QString& campo);
  void calcule_item();
  void calcule_totales();
  // F2.
  void Grabar();
  void Imprimir();
  void F5();
  void Esc();
  void peso_y_volumen();  // Shift+F8
  void utilidad();        // Shift+F11
  void referencia();      // double click on the NIT
  // A double click on a line's column: the article search, the stock window or the specifications.
  void doble_clic(const QString& campo);
  void DescuentosClick();  // "Descuentos"
  // "F11:WMS": sends the order to the warehouse-management service as `validarSalidas` and shows its verdict;
  // writes nothing to the database. Returns the text shown.
  QString EnviarWms();
  // The exchange with the warehouse-management service (30-second time-out; tests shorten it).
  kv::net::AjustesHttps ajustes_wms;
  // A clock for the stock and pricing dates of new documents (tests).
  std::function<QDate()> hoy;

 protected:
  bool FormCloseQuery() override;
  void FormActivate() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QString c(const char* sufijo) const;  // header column: PEDI_/COTI_ + sufijo
  QString l(const char* sufijo) const;  // line column: PEDE_/CTDE_ + sufijo
  QString leer(const QString& modulo, const QString& categoria, const QString& clave) const;
  bool si(const QString& categoria, const QString& clave) const {
    return leer("FACTURACION", categoria, clave) == "SI";
  }
  void lea_configuracion();
  void prepare_grilla();
  void muestre_cabecera();
  void muestre_pie();
  void derivados();
  void recalculo_inicial();
  ReglasLinea reglas_linea() const;
  ReglasTotales reglas_totales();
  Linea lea_linea() const;
  void escriba_linea(const Linea& x);
  // The rules of one field.
  void ArticuloChange();
  void ListaChange();
  void CantidadChange();
  void UnidadChange();
  void PrecioChange();
  void DescuentoChange();
  void impuestos();
  void consumo_linea();
  void precio_de_lista();
  void existencias();
  void nueva_linea();
  void antes_grabar_linea();
  void busque_articulo(const QString& criterio);
  // A whole "Lista" or discount column selected: the value just given to one line goes to every line.
  void copie_columna(const QString& campo);
  void copie_a_lineas(const QString& campo, const QVariant& valor);
  void calcule_utilidad(kv::ClientDataSet& ds);
  void muestre_linea();
  void cabecera_tecleada();
  void elegido();
  bool exento_con_iva() const;
  Decimal precio_costo() const;
  QString texto_linea(const char* sufijo) const;
  Decimal decimal_linea(const char* sufijo) const;
  Decimal consumo_unidad_;  // per-unit consumption tax of the current line, as the taxes gave it

  bool copiando_ = false;    // a column copy runs: no copy within it
  bool llenando_ = false;    // the line panel is being filled, not typed
  QString columna_nueva_;    // the column Insert or Down started a new line from
  QString precios_;          // "PERMITIR MODIFICAR PRECIOS EN LA COTIZACION", "USUARIO" resolved
  QString tope_dto_;         // "CONTROLAR DESCUENTO MAXIMO POR GRUPO, MARCA O LISTA DE PRECIOS"
  bool lista_fija_ = false;  // "TRAER PRECIO MINIMO SEGUN CANTIDAD"
  bool edicion_ = false;
  bool modificado_ = false;
  kv::CamposMonto* montos_pie_ = nullptr;  // the footer's typed discounts and withholdings
  bool abriendo_ = false;
  bool en_regla_ = false;
  bool en_totales_ = false;
  bool grabada_ = false;
  int id_ = 0;
  int version_ = 0;
  int contador_ = 0;
  QString nit_, sucursal_, prefijo_, bodega_punto_;
  int punto_ = 0;
  bool exento_ = false;
  int lista_cliente_ = 0;
  Decimal dtomax_cliente_;
  Comparacion comparacion_;
  QHash<QString, int> redondeo_;  // price rounding code per article
  QHash<QString, bool> descvar_;  // whether the article's description may be typed
  // settings
  int redondeo_precios_ = 0, redondeo_totales_ = 0, max_items_ = 0;
  QString menores_costo_, precio_lista_, varias_, sugerir_dto_, validar_dto_;
  bool adicionales_ = false, negativas_ = false, consumo_en_base_ = false, por_item_ = false,
       retenciones_articulo_ = false, validar_existencias_ = false, vigentes_ = false, inalc_ = false;
  Decimal pronto_pago_max_;
  bool automatica_ = false;  // Tfdmfact.cotizacion_automatica
  Decimal margen_;           // "PORCENTAJE MINIMO DE UTILIDAD EN COTIZACION AUTOMATICA"
};

}  // namespace kv::ventas

class Tfconspedido : public kv::ventas::VistaPedido {
  Q_OBJECT
 public:
  explicit Tfconspedido(QWidget* parent = nullptr) : VistaPedido(parent, false) {}
};

class Tfconscotizacion : public kv::ventas::VistaPedido {
  Q_OBJECT
 public:
  explicit Tfconscotizacion(QWidget* parent = nullptr) : VistaPedido(parent, true) {}
};
