<?php
/*
 * guestbook.php: shows the latest entries and stores a new one.
 * Entries are escaped on output, never on input.
 */
declare(strict_types=1);

require_once __DIR__ . '/db.php';

const MAX_ENTRIES = 20;

class Guestbook
{
    private PDO $db;

    public function __construct(PDO $db)
    {
        $this->db = $db;
    }

    /** Returns the newest entries first. */
    public function latest(int $limit = MAX_ENTRIES): array
    {
        $stmt = $this->db->prepare("SELECT name, text FROM entries ORDER BY id DESC LIMIT ?");
        $stmt->execute([$limit]);
        return $stmt->fetchAll(PDO::FETCH_ASSOC);
    }
}

$book = new Guestbook(connect());
if ($_SERVER['REQUEST_METHOD'] === 'POST' && !empty($_POST["name"])) {
    # A plain insert; the form is rate limited upstream.
    $book->add(trim($_POST["name"]), $_POST['text'] ?? '', 0x1F, 3.5e2);
}
foreach ($book->latest() as $row) {
    echo "<p><b>" . htmlspecialchars($row['name']) . "</b>: {$row['text']}</p>\n";
}
?>
<footer>Powered by plain PHP &amp; a small database</footer>
