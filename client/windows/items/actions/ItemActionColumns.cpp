/*
 * Looks up one item's row and copies a few of its columns, at fixed byte offsets, into a local
 * struct that reaches the caller once all the reads have fitted the row.
 */
#include "client/windows/items/actions/ItemActionColumns.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "platform/os/ByteReader.h"

bool ItemActionColumns::Find(uint16_t usItemId, ItemActionColumns& rkOut)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == 0xFFFF)
        return false;
    const ByteReader kRow = pkTable->GetReaderById(usItemId);
    return kRow.Size() != 0 && Read(kRow, rkOut);
}

bool ItemActionColumns::Read(ByteReader kRow, ItemActionColumns& rkOut)
{
    ItemActionColumns kColumns;
    kRow.Seek(110);
    kColumns.uiEquipKind = kRow.U32();
    kRow.Seek(203);
    kColumns.uiBuyPrice = kRow.U32();
    kRow.Seek(219);
    kColumns.uiPairingKind = kRow.U32();
    kRow.Seek(269);
    kColumns.ucNoTrade = kRow.U8();
    kRow.Seek(271);
    kColumns.ucNoNpcSale = kRow.U8();
    // No seek is needed: reading byte 271 leaves the reader at 272, where this column starts.
    kColumns.ucNoStorage = kRow.U8();
    kRow.Seek(307);
    kColumns.ucGrade = kRow.U8();
    if (!kRow.Ok())
        return false;
    rkOut = kColumns;
    return true;
}
