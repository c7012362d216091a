// The customer master's flows: the rules the customer editor applies while the user types (visit and delivery
// days as bit masks, the ids of a list's chosen lines, the save checks in their order, the branch catalogue
// checks against the user's branch), the one store of a customer with its branches, contacts and commissions,
// the import of commissions from a comma-separated file, and the CRM row of a sent e-mail.
// Example: Monday, Wednesday and Friday are stored as 21; the agreements "1:CONTADO" and "3:NOMINA" chosen in
// the list are stored as "1,3".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::clientes {

// --- rules while typing ---------------------------------------------------------------------------------------
// Days of a visit or delivery set, Monday first: bit 0 Monday ... bit 6 Sunday.
int mascara_dias(const std::array<bool, 7>& dias);
std::array<bool, 7> dias_de_mascara(int mascara);

// The ids (text before ":") of the chosen lines of a list, joined by ",": "1:CONTADO", "3:NOMINA" give "1,3".
QString ids_elegidos(const QStringList& lineas);
// The ids of a stored list: "1, 3" gives "1" and "3".
QStringList ids_guardados(const QString& lista);
// The id of a list line: "O-13:Gran contribuyente" gives "O-13".
QString id_de_linea(const QString& linea);

// What "F2: Grabar" checks, in its order; the first missing value's message, empty when nothing lacks, and in
// `campo` its column (TERC_NOM, COBR_COD...), where the keys go to mend it.
struct DatosCliente {
  QString tipo_id, nombre, ciudad, cobrador, zona, direccion, telefono, correo, pais;
};
QString falta_en_cliente(const DatosCliente& d, bool datos_obligatorios, QString* campo = nullptr);

// The catalogues a branch row points to, checked against the user's branch (0: no branch).
enum class Catalogo { Vendedor, Cobrador, Zona };
bool valido_para_sucursal(Attachment& att, Catalogo c, const QString& codigo, int sucursal_usuario);
QString mensaje_no_valido(Catalogo c);

// --- the store --------------------------------------------------------------------------------------------------
// The edited record: the TERCEROS row and the sets of the customer. `version` is the CLIE_VERSION read with it.
struct RegistroCliente {
  ClientDataSet* tercero = nullptr;
  ClientDataSet* cliente = nullptr;
  ClientDataSet* sucursales = nullptr;
  ClientDataSet* contactos = nullptr;
  ClientDataSet* comisiones = nullptr;
};

// The message of a desk whose customer another desk stored meanwhile.
QString mensaje_recargar();

enum class Grabacion { Grabado, Recargar, Rechazado };
// Posts the rows being edited and stores every pending change of the record in one transaction, after checking
// that no other desk stored the customer since it was read (CLIE_VERSION, raised by every store). A desk that
// lost that race, or met another desk's lock, gets Recargar with nothing stored and is told mensaje_recargar();
// a refusal of the database is reported through the central handler once the transaction is rolled back
// (Rechazado). Either way the changes stay pending.
Grabacion grabar_cliente(Attachment& att, RegistroCliente& r);

// --- commissions import -----------------------------------------------------------------------------------------
// A comma-separated text: fields split by ","; a double quote switches quoting on and off (commas inside stay);
// a line ends at CR LF, LF or CR (a CR alone does not eat the next character); the last line counts even without
// an end. At most 51 fields of at most 255 characters are kept per line.
class LectorCsv {
 public:
  explicit LectorCsv(QIODevice& dispositivo) : d_(dispositivo) {}
  // The next line's fields; false at the end of the text.
  bool siguiente(QStringList& campos);
  int linea() const { return linea_; }
  qint64 leidos() const { return leidos_; }

 private:
  bool leer(char& c);
  QIODevice& d_;
  QByteArray buf_;
  int pos_ = 0;
  qint64 leidos_ = 0;
  int linea_ = 0;
  bool pendiente_lf_ = false;
};

// A line the import refused, named by its number: nothing was stored.
class ErrorImportacion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ResultadoImportacion {
  int insertadas = 0;
  int omitidas = 0;  // unknown customer or article, fewer than three fields
};

// Imports the commissions of the file (NIT, branch, article, sales and collection commission; an empty
// commission is 0) in one transaction. Lines of unknown customers or articles and lines without the three keys
// are skipped; a commission that is not a number or a row the database refuses (one that exists already) stops
// the import with the line named and nothing stored. `progreso` gets the percentage read; false from it cancels
// (nothing stored, ErrorImportacion "Importación cancelada."). Throws ErrorImportacion with the Part's messages
// for an empty path or a file that cannot be opened.
ResultadoImportacion importar_comisiones(Attachment& att, const QString& ruta,
                                         const std::function<bool(int)>& progreso = {});

// --- CRM --------------------------------------------------------------------------------------------------------
// The CRM event of a sent e-mail (type 906, motive 6) of the third party, with the adviser, the subject and the
// body as typed; date and hour are the server's.
void registrar_correo_crm(Attachment& att, const QString& nit, const QVariant& asesor, const QString& asunto,
                          const QString& cuerpo);

}  // namespace kv::clientes
