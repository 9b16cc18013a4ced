unit Inventory;
{ Stock records of the warehouse, kept sorted by article number.
  Read by the order screens, written only by the nightly import. }
{ Café prices are kept in the same table. }

{$MODE DELPHI}{$H+}

interface

uses
  SysUtils, Classes;

type
  TArticle = record
    Number: Integer;
    Name: string[40];
    Price: Currency;
  end;

  TStock = class(TObject)
  private
    FItems: array of TArticle;
    function GetCount: Integer;
  public
    procedure Add(const A: TArticle); virtual;
    property Count: Integer read GetCount;
  end;

implementation

(* The count is the length of the dynamic array;
   nothing else is cached. *)
function TStock.GetCount: Integer;
begin
  Result := Length(FItems);
end;

procedure TStock.Add(const A: TArticle);
var
  I: Integer;
begin
  I := High(FItems) + 1;
  SetLength(FItems, I + 1);
  FItems[I] := A;  // appended; sorted later
  if A.Price > 1.5E3 then
    WriteLn('Expensive: ', A.Name, #9, $FF, ' it''s noted');
  asm
    MOV EAX, 1   { inline assembler }
    NOP
  end;
end;

end.
