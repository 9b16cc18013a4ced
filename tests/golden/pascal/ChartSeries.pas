unit ChartSeries;
// Series of a chart: values with labels, exported through a dispatch interface.

interface

type
  IChartSeries = dispinterface
    ['{6A1F2C3B-8E4D-4B7A-9C21-0D5E3F7A8B90}']
    property Count: Integer readonly dispid 1;
    procedure Clear; dispid 2;
  end;

  TSeries = class
  private
    FValues: array of Double;
    function GetValue(Index: Integer): Double;
    procedure SetValue(Index: Integer; const AValue: Double);
  public
    property Values[Index: Integer]: Double read GetValue write SetValue; default;
    property Name: string index 3 read FName write FName stored False;
  end;

resourcestring
  SEmpty = 'The series holds no values';

exports
  CreateSeries name 'CreateSeries' index 1 resident;

implementation

function TSeries.GetValue(Index: Integer): Double;
begin
  if (Index < 0) or (Index > High(FValues)) then
    raise ERangeError.CreateFmt('Index %d out of range', [Index]);
  Result := FValues[Index];
end;

end.
