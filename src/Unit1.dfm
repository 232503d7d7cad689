object Form1: TForm1
  Left = 190
  Top = 104
  Width = 831
  Height = 142
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Button1: TButton
    Left = 88
    Top = 16
    Width = 145
    Height = 49
    Caption = 'Button1'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 232
    Top = 16
    Width = 145
    Height = 49
    Caption = 'Button2'
    TabOrder = 1
    OnClick = Button2Click
  end
  object SQLConnection1: TSQLConnection
    ConnectionName = 'OracleConnection'
    DriverName = 'Oracle'
    GetDriverFunc = 'getSQLDriverORACLE'
    KeepConnection = False
    LibraryName = 'oradrv.dll'
    LoginPrompt = False
    Params.Strings = (
      'DriverName=Oracle'
      'Database=DAZ0'
      'User_Name='
      'Password='
      'RowsetSize=20'
      'BlobSize=-1'
      'ErrorResourceFile='
      'LocaleCode=0000'
      'Oracle TransIsolation=ReadCommited')
    VendorLib = 'oci.dll'
  end
  object SQLDataSet1: TSQLDataSet
    SQLConnection = SQLConnection1
    ParamCheck = False
    Params = <>
  end
  object SQLQuery1: TSQLQuery
    NoMetadata = True
    SQLConnection = SQLConnection1
    ParamCheck = False
    Params = <>
  end
end
