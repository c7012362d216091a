// What the two salesperson reports share (points "Puntos vendedor" and target compliance "Cumplimiento metas de
// ventas"): a title, a range of salespeople and of dates, F2 printing the rows through the report project
// "facturacion/Reportes/vendedores.rav" and F4 exporting them through the grid's exporter (the compliance report
// offers ".xlsx" beside ".xls"); "No hay datos que cumplan con los rangos indicados." when the range holds nothing, and
// the window closes after every run. A user tied to a salesperson (FACTURACION / DOCUMENTOS "VER SOLO DOCUMENTOS DEL
// VENDEDOR ASIGNADO AL USUARIO EN LAS BUSQUEDAS Y REPORTES POR VENDEDOR") reports only that one. Example: points
// of salespeople 1 to 2 in March, with detail, print one line per salesperson followed by its movements.
#pragma once

#include <QHash>

#include "printing/ventana_impresion.h"

namespace kv::impresion {
struct PaginaReporte;
}

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class ReporteVendedores : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  struct Definicion {
    QString objeto, titulo, archivo_exportar;
    QStringList tipos_exportar;  // the export's file types when not the grids' own
    bool con_detalle = false;    // the box "Incluir detalle de movimientos"
    bool con_agencia = false;    // "Agencia:" for a user without branch
    int ancho = 379, alto = 248;
  };
  ReporteVendedores(QWidget* padre, Definicion d);

  kv::ClientDataSet* QReporte;  // the report rows as the procedure gives them
  kv::ClientDataSet* CVendedores;
  kv::ClientDataSet* CSucursales;
  kv::Grilla* GExporta;
  QLineEdit* ETitulo;
  QDateEdit* DTFechaIni;
  QDateEdit* DTFechaFin;
  QCheckBox* CBDetalle = nullptr;
  QComboBox* CBVendIni;
  QComboBox* CBVendFin;
  QLabel* LAgencia;
  QComboBox* CBAgencia;
  QLabel* PEspere;
  QFrame* Panel1;  // the buttons "F4:Exportar" to "Esc:Salir"
  QPushButton* BImprimir;
  QPushButton* BExportar;
  QPushButton* SBSalir;

  bool FormCreate();
  void imprimir() override { correr(false); }
  void exportar() { correr(true); }
  // The branch argument: "0" for every branch.
  QString agencia() const;
  // The salesperson code typed or chosen in a range field; empty when none.
  static QString codigo(const QComboBox* c);

  // A run's steps; the export flag tells F4 from F2.
  void correr(bool exportar);

 protected:
  // Opens QReporte for the range; the codes are already filled.
  virtual void consultar(const QString& desde, const QString& hasta) = 0;
  // The title when "Título:" is empty, and the codes of an empty range; the order of the two is each report's.
  virtual void completar_rango(QString& desde, QString& hasta) = 0;
  // Prints QReporte through the report project.
  virtual void imprimir_reporte() = 0;
  void cerrar_ventana();
  QString titulo_rango(const QString& inicio, const QString& desde, const QString& hasta) const;
  // Opens the report project and prints one report page with the rows and the parameters.
  void imprimir_proyecto(const QString& reporte, const QString& pagina, const kv::ClientDataSet& filas,
                         QHash<QString, QString> parametros,
                         const std::function<void(kv::impresion::PaginaReporte&)>& ajustar = {});

 private:
  Definicion d_;
};

namespace kv::vendedores {
// The report project of the salespeople's reports in the installation folder.
QString ruta_reporte_vendedores();
}  // namespace kv::vendedores
